#pragma once
// A small kit for low-poly procedural models: flat-shaded boxes, wedges, cylinders, cones and
// spheres appended to one mesh with a placement, then turned into a renderable mesh.
#include <memory>

#include "content/tracks/TrackBuilder.h"
#include "platform/render/Mesh.h"

namespace content {

struct Place {
    eng::Vec3 position{0.0f};
    eng::Quat rotation{1, 0, 0, 0};
    eng::Vec3 scale{1.0f};
    eng::Vec3 Apply(const eng::Vec3& p) const { return position + rotation * (p * scale); }
    eng::Vec3 ApplyNormal(const eng::Vec3& n) const { return eng::math::Normalized(rotation * (n / scale)); }
};

inline Place At(eng::Vec3 p, eng::Vec3 scale = eng::Vec3(1.0f), eng::Quat r = eng::math::kIdentity) {
    return {p, r, scale};
}

class ShapeBuilder {
public:
    // An axis-aligned box of `size` centred on the placement.
    ShapeBuilder& Box(const Place& at, const eng::Vec3& size, const eng::Color& c);
    // A box whose top face is narrowed to `topScale` of the bottom (cabins, noses).
    ShapeBuilder& Frustum(const Place& at, const eng::Vec3& size, float topScaleX, float topScaleZ,
                          const eng::Color& c);
    // A wedge rising along +z from 0 at the back to `size.y` at the front.
    ShapeBuilder& Wedge(const Place& at, const eng::Vec3& size, const eng::Color& c);
    // A cylinder along the local axis (0 = x, 1 = y, 2 = z).
    ShapeBuilder& Cylinder(const Place& at, float radius, float length, int axis, int sides,
                           const eng::Color& c);
    ShapeBuilder& Cone(const Place& at, float radius, float height, int sides, const eng::Color& c);
    ShapeBuilder& Sphere(const Place& at, float radius, int rings, int segments, const eng::Color& c);
    ShapeBuilder& Mesh(const MeshData& m);

    const MeshData& data() const { return data_; }
    std::shared_ptr<eng::Mesh> Build() const;

private:
    void Triangle(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Color& col);
    void QuadFace(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Vec3& d,
                  const eng::Color& col);
    MeshData data_;
};

std::shared_ptr<eng::Mesh> ToMesh(const MeshData& m);

}  // namespace content
