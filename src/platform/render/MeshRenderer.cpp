/*
 * Registers enabled mesh renderers with their engine and computes world-space boxes from the mesh
 * bounds and the object's transform. Without a mesh, the box has zero size at the object's
 * position.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/ComponentRegistry.h"

namespace eng {

Mesh& MeshRenderer::EnsureMesh() {
    if (!mesh) mesh = Mesh::Create();
    return *mesh;
}

Bounds MeshRenderer::worldBounds() const {
    Bounds out;
    if (!mesh) {
        out.center = transform().position();
        return out;
    }
    const Bounds& b = mesh->bounds();
    const Mat4& m = transform().localToWorldMatrix();
    out.center = Vec3(m * Vec4(b.center, 1.0f));
    // The box of a transformed box: sum the absolute axes scaled by the extents.
    Mat3 r(m);
    // Turned 45 degrees about y, a box with extents of 1 gets about 0.707 + 0.707 = 1.414 in x and
    // z, enough to enclose every corner.
    out.extents = glm::abs(r[0]) * b.extents.x + glm::abs(r[1]) * b.extents.y + glm::abs(r[2]) * b.extents.z;
    return out;
}

void MeshRenderer::OnEnable() {
    ComponentRegistry<MeshRenderer>::Of(engine()).Add(this);
}
void MeshRenderer::OnDisable() {
    ComponentRegistry<MeshRenderer>::Of(engine()).Remove(this);
}

}  // namespace eng
