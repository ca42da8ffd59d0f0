#pragma once
// Small helpers shared by the scene builders.
#include <memory>

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace content {

// Gives `o` a renderer with this mesh and material (none: plain white).
inline eng::MeshRenderer& Render(eng::SceneObject& o, std::shared_ptr<eng::Mesh> mesh,
                                 std::shared_ptr<eng::Material> material = nullptr) {
    auto& r = o.AddComponent<eng::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = material ? std::move(material) : eng::Material::Create();
    return r;
}

}  // namespace content
