#pragma once
// Draws a mesh with a material at its object's transform.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace eng {

enum class ShadowCasting { Off, On };
// Scene settings the game sets on renderers; the forward renderer has no probes and ignores them.
enum class LightProbeUsage { Off, BlendProbes };
enum class ReflectionProbeUsage { Off, BlendProbes, Simple };

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;  // none: drawn in plain white
    ShadowCasting castShadows = ShadowCasting::On;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    // Static geometry that never moves after its first frame is merged per material into one
    // draw call (road, terrain, walls, props).
    bool isStatic = false;

    // The mesh, created empty when there is none yet (the game's mesh holder).
    Mesh& EnsureMesh();
    // World-space box of the mesh bounds (recalculate the mesh bounds after editing it).
    Bounds worldBounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
