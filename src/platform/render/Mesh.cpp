/*
 * Stores a mesh's arrays, keeps them consistent, and derives normals, tangents and bounds from
 * them. Vertices go in first, because triangles and per-vertex attributes are checked against
 * their count, and a new count discards attributes that no longer fit. Setters call Ready() before
 * they touch the arrays, and each change to the arrays raises version_, which tells GpuResources
 * to upload again. Cube and Plane build their faces through the same setters.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace eng {

// Points exactly on the surface count as inside.
bool Bounds::Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Grows the box just enough to take in `p`: along one axis, 0..2 with a point at 5 becomes 0..5,
// so center and extents are both 2.5.
void Bounds::Encapsulate(const Vec3& p) {
    Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

namespace {
// One face of a box seen from outside: clockwise corners, so cross(b - a, c - a) is `n`.
void AddFace(std::vector<Vec3>& v, std::vector<Vec3>& n, std::vector<Vec2>& uv, std::vector<int>& t,
             Vec3 normal, Vec3 up, Vec3 half) {
    // For normal +y and up +z this gives +x. `normal` and `up` must be perpendicular unit axes,
    // since multiplying by `half` then picks the half size along each.
    Vec3 right = glm::cross(up, -normal);
    Vec3 c = normal * half, r = right * half, u = up * half;
    // Each face has four vertices of its own, so neighbouring faces share no normals and edges
    // stay sharp; a cube has 24 vertices and 36 indices.
    int base = static_cast<int>(v.size());
    for (Vec3 p : {c - r - u, c - r + u, c + r + u, c + r - u}) {
        v.push_back(p);
        n.push_back(normal);
    }
    uv.insert(uv.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

namespace {
// Collects faces, then hands the arrays over to a new mesh. Build moves them out, so a builder
// serves once.
struct FaceBuilder {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<int> t;
    std::shared_ptr<Mesh> Build(const Color& color) {
        auto m = Mesh::Create();
        // Read before the move below empties `v`. The vertices must also be set before the rest,
        // which is checked against their count.
        size_t count = v.size();
        m->SetVertices(std::move(v));
        m->SetTriangles(std::move(t));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetColors(std::vector<Color>(count, color));
        m->RecalculateBounds();
        return m;
    }
};
}  // namespace

void Mesh::Build() const {
    // Taken first: the build's own calls find nothing left to build.
    auto build = std::move(build_);
    // A move need not leave the source empty, so it is cleared explicitly. The local copy also
    // keeps the callable alive while it runs, even if it calls Clear on this mesh.
    build_ = nullptr;
    build(const_cast<Mesh&>(*this));
}

std::shared_ptr<Mesh> Mesh::Cube(const Vec3& size, const Color& color) {
    FaceBuilder f;
    Vec3 h = size * 0.5f;
    const std::pair<Vec3, Vec3> faces[] = {{math::kRight, math::kUp},   {math::kLeft, math::kUp},
                                           {math::kForward, math::kUp}, {math::kBack, math::kUp},
                                           {math::kUp, math::kForward}, {math::kDown, math::kBack}};
    for (auto& [normal, up] : faces) AddFace(f.v, f.n, f.uv, f.t, normal, up, h);
    return f.Build(color);
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, const Color& color) {
    FaceBuilder f;
    AddFace(f.v, f.n, f.uv, f.t, math::kUp, math::kForward, Vec3(width * 0.5f, 0.0f, depth * 0.5f));
    return f.Build(color);
}

// Zero entries are allowed and remove the attribute.
void Mesh::CheckCount(size_t count, const char* field) const {
    if (count != 0 && count != vertices_.size())
        throw std::invalid_argument(std::string("Mesh: ") + field + " has " + std::to_string(count) +
                                    " entries for " + std::to_string(vertices_.size()) + " vertices");
}

// Runs after the vertices change. With an unchanged count everything is kept, so a deforming mesh
// retains its triangles and uvs, but its normals and tangents stay as they were until
// recalculated.
void Mesh::DropMismatched() {
    const int n = vertexCount();
    // One index out of range drops the whole list. Negative ones cannot occur here, as
    // CheckTriangles refuses them.
    if (std::any_of(triangles_.begin(), triangles_.end(), [n](int i) { return i >= n; })) triangles_.clear();
    if (uv_.size() != vertices_.size()) uv_.clear();
    if (colors_.size() != vertices_.size()) colors_.clear();
    if (normals_.size() != vertices_.size()) normals_.clear();
    if (tangents_.size() != vertices_.size()) tangents_.clear();
    RecalculateBounds();
    ++version_;
}

// Called before anything is stored, so a refused list leaves the old triangles in place.
void Mesh::CheckTriangles(std::span<const int> t) const {
    if (t.size() % 3 != 0)
        throw std::invalid_argument("Mesh: triangles has " + std::to_string(t.size()) +
                                    " entries, not a multiple of 3");
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] < 0 || t[i] >= vertexCount())
            throw std::invalid_argument("Mesh: triangles[" + std::to_string(i) +
                                        "] = " + std::to_string(t[i]) + " is outside the " +
                                        std::to_string(vertexCount()) + " vertices");
}

void Mesh::SetVertices(std::vector<Vec3> v) {
    Ready();
    vertices_ = std::move(v);
    DropMismatched();
}

// Copies into the existing storage. The span must not view this mesh's own vertices, which assign
// overwrites; the other span setters have the same rule.
void Mesh::SetVertices(std::span<const Vec3> v) {
    Ready();
    vertices_.assign(v.begin(), v.end());
    DropMismatched();
}

void Mesh::SetTriangles(std::vector<int> t) {
    Ready();
    CheckTriangles(t);
    triangles_ = std::move(t);
    ++version_;
}

void Mesh::SetTriangles(std::span<const int> t) {
    Ready();
    CheckTriangles(t);
    triangles_.assign(t.begin(), t.end());
    ++version_;
}

void Mesh::SetUVs(std::vector<Vec2> uv) {
    Ready();
    CheckCount(uv.size(), "uv");
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::SetUVs(std::span<const Vec2> uv) {
    Ready();
    CheckCount(uv.size(), "uv");
    uv_.assign(uv.begin(), uv.end());
    ++version_;
}

void Mesh::SetColors(std::vector<Color> colors) {
    Ready();
    CheckCount(colors.size(), "colors");
    colors_ = std::move(colors);
    ++version_;
}

void Mesh::SetColors(std::span<const Color> colors) {
    Ready();
    CheckCount(colors.size(), "colors");
    colors_.assign(colors.begin(), colors.end());
    ++version_;
}

void Mesh::SetNormals(std::vector<Vec3> normals) {
    Ready();
    CheckCount(normals.size(), "normals");
    normals_ = std::move(normals);
    ++version_;
}

// Drops a pending build without running it, so the mesh stays empty.
void Mesh::Clear() {
    build_ = nullptr;
    vertices_.clear();
    triangles_.clear();
    uv_.clear();
    colors_.clear();
    normals_.clear();
    tangents_.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::RecalculateNormals() {
    Ready();
    // In place, so a mesh rebuilt every frame keeps its storage.
    std::vector<Vec3>& n = normals_;
    n.assign(vertices_.size(), Vec3(0.0f));
    // A vertex sums the normals of all triangles that use it, which smooths shared vertices. Legs
    // of 2 and 2 at a right angle give a cross product of length 4, against 1 for legs of 1 and 1.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Unnormalised, so larger faces weigh more.
        Vec3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (Vec3& v : n) v = math::Normalized(v);
    ++version_;
}

// Leaves version_ alone: bounds are not part of what is uploaded.
void Mesh::RecalculateBounds() {
    Ready();
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (const Vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

// Needs normals and uvs to be up to date. Without either, every vertex gets the placeholder (1, 0,
// 0, 1), so the array still matches the vertex count.
void Mesh::RecalculateTangents() {
    Ready();
    const size_t n = vertices_.size();
    if (uv_.size() != n || normals_.size() != n) {
        tangents_.assign(n, Vec4(1, 0, 0, 1));
        ++version_;
        return;
    }
    // Members rather than locals, so repeated calls reuse their storage.
    std::vector<Vec3>& tan = tangentScratch_;
    std::vector<Vec3>& bit = bitangentScratch_;
    tan.assign(n, Vec3(0.0f));
    bit.assign(n, Vec3(0.0f));
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        Vec3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
        Vec2 d1 = uv_[b] - uv_[a], d2 = uv_[c] - uv_[a];
        // Solves e1 = t * d1.x + bt * d1.y, and likewise e2, for the directions in which u and v
        // grow. Edges (2, 0, 0) and (0, 0, 2) with uv steps (1, 0) and (0, 1) give det 1, t (2, 0,
        // 0) and bt (0, 0, 2).
        float det = d1.x * d2.y - d2.x * d1.y;
        // Uvs that collapse to a line or point have no direction and would divide by about zero.
        if (std::fabs(det) < 1e-12f) continue;
        float r = 1.0f / det;
        Vec3 t = (e1 * d2.y - e2 * d1.y) * r;
        Vec3 bt = (e2 * d1.x - e1 * d2.x) * r;
        for (int k : {a, b, c}) {
            tan[k] += t;
            bit[k] += bt;
        }
    }
    tangents_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vec3 nn = normals_[i];
        // Takes out the part along the normal, so the tangent lies in the surface.
        Vec3 t = math::Normalized(tan[i] - nn * glm::dot(nn, tan[i]));
        // No usable direction, for example when no triangle contributed: take a horizontal one
        // perpendicular to the normal, or right when the normal is vertical and the cross product
        // vanishes.
        if (t == Vec3(0.0f))
            t = math::Normalized(glm::cross(nn, math::kUp) == Vec3(0.0f) ? math::kRight
                                                                         : glm::cross(math::kUp, nn));
        // The sign lets a reader rebuild the bitangent as cross(normal, tangent) * w. On a Plane,
        // cross(+y, +x) is -z while v grows along +z, so w is -1.
        float w = glm::dot(glm::cross(nn, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        tangents_[i] = Vec4(t, w);
    }
    ++version_;
}

}  // namespace eng
