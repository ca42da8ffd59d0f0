#pragma once
// A small kit for procedural models appended to one mesh with a placement, then turned into a
// renderable mesh: flat-shaded boxes, wedges, cylinders, cones and spheres for hard shapes, and
// smooth-shaded rounded boxes, lathes, ellipsoids and tubes for soft ones (paint, fur, tyres).
#include <functional>
#include <memory>
#include <vector>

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

    // Smooth shapes. `shape`, where given, bends the local points before they are placed (a
    // tapered nose, a raised tail); normals follow the bent surface.
    using Bend = std::function<eng::Vec3(const eng::Vec3&)>;
    // A box of `size` whose edges and corners are rounded by `radius`, `steps` facets per quarter.
    ShapeBuilder& RoundedBox(const Place& at, const eng::Vec3& size, float radius, const eng::Color& c,
                             int steps = 2, const Bend& shape = {});
    // A surface of revolution about the local y axis through `profile` points (radius, height),
    // from bottom to top; a radius of 0 closes that end.
    ShapeBuilder& Lathe(const Place& at, const std::vector<eng::Vec2>& profile, int sides,
                        const eng::Color& c);
    ShapeBuilder& Ellipsoid(const Place& at, const eng::Vec3& radii, int rings, int segments,
                            const eng::Color& c, const Bend& shape = {});
    // A round tube through `path` (local points), closed into a ring when `loop`.
    ShapeBuilder& Tube(const Place& at, const std::vector<eng::Vec3>& path, float radius, int sides,
                       const eng::Color& c, bool loop = false);

    const MeshData& data() const { return data_; }
    std::shared_ptr<eng::Mesh> Build() const;

private:
    // A grid of (cols + 1) x (rows + 1) points of a smooth surface, normals from its derivatives.
    void Surface(int cols, int rows, const std::function<eng::Vec3(float, float)>& point, const eng::Color& c,
                 bool flip);
    void Triangle(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Color& col);
    void QuadFace(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Vec3& d,
                  const eng::Color& col);
    MeshData data_;
};

std::shared_ptr<eng::Mesh> ToMesh(const MeshData& m);

}  // namespace content
