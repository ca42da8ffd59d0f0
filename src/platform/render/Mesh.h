#pragma once
// Triangle meshes built by code (tracks, karts, tire marks). Shared as std::shared_ptr<Mesh>.
//
// Winding: a triangle is seen from its front when its corners run clockwise on screen, so its
// normal is cross(b - a, c - a) in the game's left-handed world (x right, y up, z forward).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

// Axis-aligned box.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half the size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(const Vec3& p) const;
    void Encapsulate(const Vec3& p);
};

class Mesh {
public:
    Mesh() = default;
    // Built when its data is first asked for (a draw): a headless run, which never draws, never
    // pays for building the model. `build` fills the mesh it is given.
    explicit Mesh(std::function<void(Mesh&)> build) : build_(std::move(build)) {}
    static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }
    // A unit cube centred on the origin, 24 vertices with flat normals.
    static std::shared_ptr<Mesh> Cube(const Vec3& size = Vec3(1.0f), const Color& color = Color());
    // A flat quad in the xz plane facing +y.
    static std::shared_ptr<Mesh> Plane(float width, float depth, const Color& color = Color());

    const std::vector<Vec3>& vertices() const {
        Ready();
        return vertices_;
    }
    const std::vector<int>& triangles() const {
        Ready();
        return triangles_;
    }
    const std::vector<Vec2>& uv() const {
        Ready();
        return uv_;
    }
    const std::vector<Color>& colors() const {
        Ready();
        return colors_;
    }
    const std::vector<Vec3>& normals() const {
        Ready();
        return normals_;
    }
    const std::vector<Vec4>& tangents() const {
        Ready();
        return tangents_;
    }
    int vertexCount() const {
        Ready();
        return static_cast<int>(vertices_.size());
    }

    // Setting fewer vertices than the triangles reference drops the triangles (set them again).
    // Bounds follow the vertices.
    void SetVertices(std::vector<Vec3> v);
    // Throws std::invalid_argument naming the entry when the count is not a multiple of 3 or an
    // index is outside the vertices.
    void SetTriangles(std::vector<int> t);
    // UVs, colours and normals must have one entry per vertex (or none); otherwise
    // std::invalid_argument with both counts.
    void SetUVs(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> colors);
    void SetNormals(std::vector<Vec3> normals);
    // The same, copying into the mesh's own storage: once it has the capacity, nothing is
    // allocated (meshes rebuilt every frame, such as tire marks). Same checks as above.
    void SetVertices(std::span<const Vec3> v);
    void SetTriangles(std::span<const int> t);
    void SetUVs(std::span<const Vec2> uv);
    void SetColors(std::span<const Color> colors);
    void Clear();

    // Smooth normals: the area-weighted average of the faces around each vertex.
    void RecalculateNormals();
    void RecalculateBounds();
    // Tangents along +u in each triangle's plane, w = handedness; needs UVs and normals.
    void RecalculateTangents();
    const Bounds& bounds() const {
        Ready();
        return bounds_;
    }

    // Bumped by every change; the renderer re-uploads when it differs from what it holds.
    uint64_t version() const {
        Ready();
        return version_;
    }

private:
    void Ready() const {
        if (build_) Build();
    }
    void Build() const;
    void CheckCount(size_t count, const char* field) const;
    void CheckTriangles(std::span<const int> t) const;
    void DropMismatched();
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> tangents_;
    std::vector<Vec3> tangentScratch_, bitangentScratch_;  // kept so tangent updates do not allocate
    Bounds bounds_;
    uint64_t version_ = 1;
    mutable std::function<void(Mesh&)> build_;
};

}  // namespace eng
