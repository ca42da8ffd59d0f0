/*
 * Turns simple shape descriptions into vertices and triangles collected in one MeshData, then into
 * a renderable mesh. Hard shapes go through Triangle, which gives each face its own vertices and
 * one normal; soft shapes pass a point function to Surface, which samples a grid with shared
 * vertices and works out normals from the slope. Points are placed before normals are computed, so
 * normals follow the placement's rotation and scale. Shapes are only ever appended, in call order,
 * and Build can be called at any stage. Winding and normals have to agree, so each soft shape
 * picks the flip that suits the direction of its parameters.
 */
#include "content/models/Shapes.h"

#include <algorithm>
#include <cmath>

namespace content {

using eng::Color;
using eng::Vec3;
namespace m = eng::math;

// The corner order decides which way the face looks: the normal is (b - a) x (c - a). Vertices are
// not shared with neighbouring triangles, which keeps edges hard. A zero UV is still pushed for
// each corner, because ToMesh uses an attribute only if it has one entry per vertex.
void ShapeBuilder::Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& col) {
    auto base = static_cast<uint32_t>(data_.vertices.size());
    Vec3 n = m::Normalized(m::Cross(b - a, c - a));
    for (const Vec3& p : {a, b, c}) {
        data_.vertices.push_back(p);
        data_.normals.push_back(n);
        data_.uvs.push_back({0, 0});
        data_.colors.push_back(col);
    }
    data_.indices.insert(data_.indices.end(), {base, base + 1, base + 2});
}

// a b c d in order round the face, seen from the front running clockwise.
void ShapeBuilder::QuadFace(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& col) {
    Triangle(a, b, c, col);
    Triangle(a, c, d, col);
}

// Corners are placed first and faces built from the results, so normals stay right under uneven
// scale. The face order is fixed, so the placement must not mirror: a single negative scale
// component would turn the faces inward. For size.x 2 and tx 0.5 the bottom spans -1 to 1 and the
// top -0.5 to 0.5.
ShapeBuilder& ShapeBuilder::Frustum(const Place& at, const Vec3& size, float tx, float tz, const Color& c) {
    Vec3 h = size * 0.5f;
    // Bottom corners, then top corners (narrowed), x-/x+ and z-/z+.
    Vec3 b[4] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}};
    Vec3 t[4] = {{-h.x * tx, h.y, -h.z * tz},
                 {h.x * tx, h.y, -h.z * tz},
                 {h.x * tx, h.y, h.z * tz},
                 {-h.x * tx, h.y, h.z * tz}};
    for (auto& p : b) p = at.Apply(p);
    for (auto& p : t) p = at.Apply(p);
    QuadFace(t[0], t[3], t[2], t[1], c);  // top
    QuadFace(b[0], b[1], b[2], b[3], c);  // bottom
    QuadFace(b[0], t[0], t[1], b[1], c);  // back (-z)
    QuadFace(b[2], t[2], t[3], b[3], c);  // front (+z)
    QuadFace(b[3], t[3], t[0], b[0], c);  // left (-x)
    QuadFace(b[1], t[1], t[2], b[2], c);  // right (+x)
    return *this;
}

ShapeBuilder& ShapeBuilder::Box(const Place& at, const Vec3& size, const Color& c) {
    return Frustum(at, size, 1, 1, c);
}

// Unlike Box, the placement is the middle of the underside, not the centre: y runs from 0 to
// size.y, while x and z are centred.
ShapeBuilder& ShapeBuilder::Wedge(const Place& at, const Vec3& size, const Color& c) {
    Vec3 h = size * 0.5f;
    Vec3 bl = at.Apply({-h.x, 0, -h.z}), br = at.Apply({h.x, 0, -h.z});
    Vec3 fl = at.Apply({-h.x, 0, h.z}), fr = at.Apply({h.x, 0, h.z});
    Vec3 tl = at.Apply({-h.x, size.y, h.z}), tr = at.Apply({h.x, size.y, h.z});
    QuadFace(bl, tl, tr, br, c);  // slope
    QuadFace(fl, fr, tr, tl, c);  // front face
    QuadFace(bl, br, fr, fl, c);  // bottom
    Triangle(bl, fl, tl, c);
    Triangle(br, tr, fr, c);
    return *this;
}

// Adds a side quad and one slice of each end cap per side, so 6 sides make 24 triangles. The
// placement is the middle of the length, and an axis other than 0 or 1 means z.
ShapeBuilder& ShapeBuilder::Cylinder(const Place& at, float radius, float length, int axis, int sides,
                                     const Color& c) {
    auto point = [&](float angle, float along) {
        Vec3 p;
        float ca = std::cos(angle) * radius, sa = std::sin(angle) * radius;
        if (axis == 0)
            p = Vec3(along, ca, sa);
        else if (axis == 1)
            p = Vec3(ca, along, sa);
        else
            p = Vec3(ca, sa, along);
        return at.Apply(p);
    };
    float h = length * 0.5f;
    Vec3 c0 = at.Apply(axis == 0 ? Vec3(-h, 0, 0) : axis == 1 ? Vec3(0, -h, 0) : Vec3(0, 0, -h));
    Vec3 c1 = at.Apply(axis == 0 ? Vec3(h, 0, 0) : axis == 1 ? Vec3(0, h, 0) : Vec3(0, 0, h));
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * m::kPi * i / sides, a1 = 2 * m::kPi * (i + 1) / sides;
        Vec3 p00 = point(a0, -h), p01 = point(a0, h), p10 = point(a1, -h), p11 = point(a1, h);
        // Keep faces outward whatever the axis handedness: check against the centre.
        Vec3 mid = (p00 + p11) * 0.5f, centre = (c0 + c1) * 0.5f;
        // The angle runs one way round for the y axis and the other way for x and z, so no single
        // corner order suits all three. The sign of this test picks the order for the quad and
        // both cap slices, and also copes with a mirroring scale.
        Vec3 n = m::Cross(p01 - p00, p10 - p00);
        if (m::Dot(n, mid - centre) >= 0) {
            QuadFace(p00, p01, p11, p10, c);
            Triangle(c0, p00, p10, c);
            Triangle(c1, p11, p01, c);
        } else {
            QuadFace(p00, p10, p11, p01, c);
            Triangle(c0, p10, p00, c);
            Triangle(c1, p01, p11, c);
        }
    }
    return *this;
}

// The placement is the centre of the base, with the tip at +height. Winding is chosen per side by
// comparing the face normal with the direction out from the base centre, and the base slice takes
// the matching order.
ShapeBuilder& ShapeBuilder::Cone(const Place& at, float radius, float height, int sides, const Color& c) {
    Vec3 tip = at.Apply({0, height, 0}), base = at.Apply({0, 0, 0});
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * m::kPi * i / sides, a1 = 2 * m::kPi * (i + 1) / sides;
        Vec3 p0 = at.Apply({std::cos(a0) * radius, 0, std::sin(a0) * radius});
        Vec3 p1 = at.Apply({std::cos(a1) * radius, 0, std::sin(a1) * radius});
        Vec3 n = m::Cross(p1 - p0, tip - p0);
        if (m::Dot(n, (p0 + p1) * 0.5f - base) >= 0) {
            Triangle(p0, p1, tip, c);
            Triangle(base, p1, p0, c);
        } else {
            Triangle(p0, tip, p1, c);
            Triangle(base, p0, p1, c);
        }
    }
    return *this;
}

// Flat-shaded, unlike Ellipsoid: each facet gets its own vertices and normal. Ring 0 is the top
// pole and ring `rings` the bottom one.
ShapeBuilder& ShapeBuilder::Sphere(const Place& at, float radius, int rings, int segments, const Color& c) {
    auto point = [&](int ring, int seg) {
        float phi = m::kPi * ring / rings, theta = 2 * m::kPi * seg / segments;
        return Vec3(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)) * radius;
    };
    Vec3 centre = at.Apply(Vec3(0.0f));
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            Vec3 a = at.Apply(point(r, s)), b = at.Apply(point(r, s + 1)), cc = at.Apply(point(r + 1, s + 1)),
                 d = at.Apply(point(r + 1, s));
            auto tri = [&](const Vec3& p, const Vec3& q, const Vec3& w) {
                // At a pole two corners of the quad coincide, so one of its two triangles has no
                // area and no usable normal, and is dropped. The limit is absolute, after
                // placement: a right-angled facet with legs of 0.001 sits right at it, so very
                // small spheres would lose facets.
                if (m::SqrMagnitude(m::Cross(q - p, w - p)) < 1e-12f) return;
                if (m::Dot(m::Cross(q - p, w - p), (p + q + w) / 3.0f - centre) >= 0) {
                    Triangle(p, q, w, c);
                } else {
                    Triangle(p, w, q, c);
                }
            };
            tri(a, b, cc);
            tri(a, cc, d);
        }
    }
    return *this;
}

// Calls `point` five times per vertex, and nine where the normal has to be borrowed, so the
// function should be cheap and give the same result for the same input. cols and rows must be at
// least 1, as both are divided by. Closed shapes get separate vertices at s = 0 and s = 1, which
// lets the UV run from 0 to 1 without jumping back.
void ShapeBuilder::Surface(int cols, int rows, const std::function<Vec3(float, float)>& point, const Color& c,
                           bool flip) {
    const auto base = static_cast<uint32_t>(data_.vertices.size());
    const float e = 1e-3f;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(cols);
            const float t = static_cast<float>(j) / static_cast<float>(rows);
            const Vec3 p = point(s, t);
            // Central differences, one-sided at the edges.
            const float s0 = std::max(s - e, 0.0f), s1 = std::min(s + e, 1.0f);
            const float t0 = std::max(t - e, 0.0f), t1 = std::min(t + e, 1.0f);
            // The differences are tiny: scaled up before the cross product, which would otherwise
            // fall under what normalising treats as zero.
            auto unit = [](const Vec3& v) { return v * (1.0f / std::max(m::Magnitude(v), 1e-20f)); };
            // The order is t slope cross s slope, which is the side the unflipped triangles below
            // face. A zero difference stays zero thanks to the 1e-20 floor instead of dividing by
            // zero, and the check below then catches it.
            Vec3 n = m::Cross(unit(point(s, t1) - point(s, t0)), unit(point(s1, t) - point(s0, t)));
            // A pole (every s the same point) has no s derivative: borrow it from the next row in.
            if (m::SqrMagnitude(n) < 1e-6f) {
                // Stepping in by 2e keeps both samples inside 0..1: from t = 0 they fall at 0.001
                // and 0.003, from t = 1 at 0.997 and 0.999.
                const float tt = t < 0.5f ? t + 2 * e : t - 2 * e;
                n = m::Cross(unit(point(s, tt + e) - point(s, tt - e)), unit(point(s1, tt) - point(s0, tt)));
            }
            n = m::Normalized(n);
            data_.vertices.push_back(p);
            data_.normals.push_back(flip ? -n : n);
            data_.uvs.push_back({s, t});
            data_.colors.push_back(c);
        }
    const auto w = static_cast<uint32_t>(cols + 1);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // Rows hold cols + 1 vertices. With cols = 8, the first cell of row 1 uses a = base +
            // 9, b = base + 10, d = base + 18 and e2 = base + 19. Starting from base lets many
            // shapes share one mesh.
            const uint32_t a = base + static_cast<uint32_t>(j) * w + static_cast<uint32_t>(i), b = a + 1,
                           d = a + w, e2 = d + 1;
            if (flip) {
                data_.indices.insert(data_.indices.end(), {a, b, e2, a, e2, d});
            } else {
                data_.indices.insert(data_.indices.end(), {a, e2, b, a, d, e2});
            }
        }
}

ShapeBuilder& ShapeBuilder::RoundedBox(const Place& at, const Vec3& size, float radius, const Color& c,
                                       int steps, const Bend& shape) {
    const Vec3 h = size * 0.5f;
    // The radius cannot exceed the smallest half extent, or the inner box would turn inside out: a
    // box 0.3 tall gets at most 0.15.
    const float r = std::max(0.0f, std::min({radius, h.x, h.y, h.z}));
    const Vec3 inner = h - Vec3(r);
    steps = std::max(steps, 1);
    // Along each face axis: the rounded band, one flat span, the other rounded band.
    const int n = 2 * steps + 1;
    // Puts the grid lines where the curvature is and leaves one wide span for the flat part. With
    // steps = 2, half 1 and in 0.8 the lines fall at -1, -0.9, -0.8, 0.8, 0.9 and 1. Neighbouring
    // branches meet at the same value, so a rounding error in k at a boundary does no harm.
    auto coord = [&](float s, float half, float in) {
        const float k = s * static_cast<float>(n);
        if (k <= static_cast<float>(steps)) return -half + (half - in) * k / static_cast<float>(steps);
        if (k >= static_cast<float>(steps + 1))
            return in + (half - in) * (k - static_cast<float>(steps + 1)) / static_cast<float>(steps);
        return -in + 2 * in * (k - static_cast<float>(steps));
    };
    // Finds the nearest point of the inner box and moves p to distance r from it. On the flat part
    // of a face the distance is already r and p stays put. At a corner with r = 0.3 the offset
    // (0.3, 0.3, 0.3) shrinks to about 0.173 on each axis. The bend comes after the rounding and
    // before the placement.
    auto onBox = [&](Vec3 p) {
        const Vec3 q = glm::clamp(p, -inner, inner);
        const Vec3 d = p - q;
        const float len = m::Magnitude(d);
        const Vec3 local = len > 1e-6f ? q + d * (r / len) : p;
        return at.Apply(shape ? shape(local) : local);
    };
    // Each face as (normal axis, sign); s and t run along the other two so the face looks outward.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            // Taking the axes in cyclic order makes Surface's unflipped normal point towards
            // -axis, which is why the positive faces are flipped.
            const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
            Surface(
                n, n,
                [&](float s, float t) {
                    Vec3 p;
                    p[axis] = sign * h[axis];
                    p[a1] = coord(s, h[a1], inner[a1]);
                    p[a2] = coord(t, h[a2], inner[a2]);
                    return onBox(p);
                },
                c, sign > 0);
        }
    return *this;
}

// The profile has to run upward for the faces to look outward. Fewer than two points add nothing,
// and an end with a radius above 0 stays open.
ShapeBuilder& ShapeBuilder::Lathe(const Place& at, const std::vector<eng::Vec2>& profile, int sides,
                                  const Color& c) {
    if (profile.size() < 2) return *this;
    // Each profile point its own row, so corners of the profile stay where they are.
    const int rows = static_cast<int>(profile.size()) - 1;
    Surface(
        sides, rows,
        [&](float s, float t) {
            const float k = t * static_cast<float>(rows);
            // At t = 1, k equals rows; the clamp keeps the last segment with a blend of 1 instead
            // of reading past the profile. Grid rows land on the profile points, and the blend in
            // between serves the slope samples, so a corner's normal averages its two segments,
            // the longer one counting for more.
            const int i = std::min(static_cast<int>(k), rows - 1);
            const eng::Vec2 p = glm::mix(profile[static_cast<size_t>(i)], profile[static_cast<size_t>(i) + 1],
                                         k - static_cast<float>(i));
            const float a = s * 2 * m::kPi;
            return at.Apply(Vec3(std::cos(a) * p.x, p.y, std::sin(a) * p.x));
        },
        c, false);
    return *this;
}

// Latitude runs from the bottom pole at t = 0 to the top one at t = 1, which keeps the unflipped
// faces outward as in Lathe. Use at least 2 rings: with 1, both rows are poles and there is no
// body.
ShapeBuilder& ShapeBuilder::Ellipsoid(const Place& at, const Vec3& radii, int rings, int segments,
                                      const Color& c, const Bend& shape) {
    Surface(
        segments, rings,
        [&](float s, float t) {
            const float phi = m::kPi * (1 - t), theta = 2 * m::kPi * s;
            Vec3 p(std::sin(phi) * std::cos(theta) * radii.x, std::cos(phi) * radii.y,
                   std::sin(phi) * std::sin(theta) * radii.z);
            return at.Apply(shape ? shape(p) : p);
        },
        c, false);
    return *this;
}

// Sweeps a circle of constant radius along the path. A loop has one more span, from the last point
// back to the first; an open tube has no end caps, so callers hide or cover its ends. Fewer than
// two points add nothing.
ShapeBuilder& ShapeBuilder::Tube(const Place& at, const std::vector<Vec3>& path, float radius, int sides,
                                 const Color& c, bool loop) {
    if (path.size() < 2) return *this;
    const int count = static_cast<int>(path.size());
    const int spans = loop ? count : count - 1;
    // Wraps in both directions, so a loop's first point finds its neighbour: with 4 points, index
    // -1 gives 3.
    auto point = [&](int i) { return path[static_cast<size_t>(((i % count) + count) % count)]; };
    // Direction along the path at a point, taken from both neighbours so that bends are shared
    // between spans. The ends of an open path use their single span, since wrapping would pull in
    // the far end.
    auto tangent = [&](int i) {
        if (!loop && i == 0) return m::Normalized(point(1) - point(0));
        if (!loop && i == count - 1) return m::Normalized(point(count - 1) - point(count - 2));
        return m::Normalized(point(i + 1) - point(i - 1));
    };
    Surface(
        sides, spans,
        [&](float s, float t) {
            const float k = t * static_cast<float>(spans);
            const int i = std::min(static_cast<int>(k), spans - 1);
            const float f = k - static_cast<float>(i);
            const Vec3 p = glm::mix(point(i), point(i + 1), f);
            const Vec3 dir = m::Normalized(glm::mix(tangent(i), tangent(i + 1), f));
            // A frame round the path that does not twist where it runs near vertical.
            const Vec3 ref = std::fabs(dir.y) < 0.9f ? m::kUp : m::kRight;
            // x and y span the plane across the path. Going round from x to y makes Surface's
            // normal point at the path, so the tube is built with flip on.
            const Vec3 x = m::Normalized(m::Cross(ref, dir)), y = m::Cross(dir, x);
            const float a = s * 2 * m::kPi;
            return at.Apply(p + (x * std::cos(a) + y * std::sin(a)) * radius);
        },
        c, true);
    return *this;
}

ShapeBuilder& ShapeBuilder::Mesh(const MeshData& md) {
    data_.Append(md);
    return *this;
}

// Normals, UVs and colours are passed on only when they have one entry per vertex. Missing or
// mismatched normals are recalculated, which needs the vertices and triangles set first;
// mismatched UVs or colours are left out.
std::shared_ptr<eng::Mesh> ToMesh(const MeshData& md) {
    auto mesh = eng::Mesh::Create();
    mesh->SetVertices(md.vertices);
    std::vector<int> tris(md.indices.begin(), md.indices.end());
    mesh->SetTriangles(std::move(tris));
    if (md.normals.size() == md.vertices.size()) {
        mesh->SetNormals(md.normals);
    } else {
        mesh->RecalculateNormals();
    }
    if (md.uvs.size() == md.vertices.size()) mesh->SetUVs(md.uvs);
    if (md.colors.size() == md.vertices.size()) mesh->SetColors(md.colors);
    mesh->RecalculateBounds();
    return mesh;
}

// Leaves the collected data as it is, so more shapes can be added afterwards; each call creates a
// separate mesh.
std::shared_ptr<eng::Mesh> ShapeBuilder::Build() const {
    return ToMesh(data_);
}

}  // namespace content
