#pragma once
// A grid (in the mesh's local x and z) over the leaves of a triangle mesh's BVH, for short rays.
// Bullet walks the whole tree from its root for every ray; a wheel's ray needs only the few
// triangles under it. The grid finds those and tests them exactly as the walk would: the same
// leaf tests, the same triangle test, in the walk's order, so hits and their order are unchanged.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/CellGrid.h"

namespace eng {

class MeshRayGrid {
public:
    // `vertices` (x, y, z per vertex) and `indices` (three per triangle) are the arrays the shape
    // was built from. An empty grid (usable() false) when the shape has no quantized tree.
    MeshRayGrid(btBvhTriangleMeshShape& shape, const std::vector<float>& vertices,
                const std::vector<int>& indices);
    bool usable() const { return !leaves_.empty(); }
    // Unique to this grid in the process: what was gathered from it stays right while it lives.
    uint64_t serial() const { return serial_; }

    // Tests the ray (in the mesh's local frame) against the triangles the BVH walk would test,
    // in its order, reporting through `callback`. False (nothing tested) when the ray crosses
    // too many cells: the caller then lets Bullet walk the tree.
    bool Raycast(const btVector3& from, const btVector3& to, btTriangleRaycastCallback& callback) const;

    // The leaves whose bounds reach the box (in the mesh's local frame), appended to `out` in tree
    // order, and the box around their bounds. False (nothing appended) when the box spans too
    // many cells.
    bool Gather(const btVector3& lo, const btVector3& hi, std::vector<uint32_t>& out, btVector3& leavesLo,
                btVector3& leavesHi) const;
    // Of gathered leaves, those Gather would give for a box inside the one they were gathered for.
    void Refine(std::span<const uint32_t> gathered, const btVector3& lo, const btVector3& hi,
                std::vector<uint32_t>& out, btVector3& leavesLo, btVector3& leavesHi) const;
    // Raycast over gathered leaves only, for a ray inside their box: the same tests in the same
    // order, so the same hits.
    void Raycast(const btVector3& from, const btVector3& to, std::span<const uint32_t> leaves,
                 btTriangleRaycastCallback& callback) const;

private:
    struct Leaf {
        unsigned short qMin[3], qMax[3];  // the leaf's quantized bounds, as in the tree
        int part, triangle;
        btVector3 bounds[2];  // unquantized
        btVector3 v[3];
        // What btTriangleRaycastCallback::processTriangle works out of the triangle alone, worked
        // out once with the same operations: its plane (unnormalised normal and offset), the edge
        // tolerance and the unit normal it reports.
        btVector3 normal, unitNormal;
        btScalar dist, edgeTolerance;
    };
    // The ray set up as the tree walk sets it up, and the tests of one leaf against it.
    struct RaySetup {
        btVector3 inverse;
        unsigned sign[3];
        btScalar lambdaMax;
        unsigned short qMin[3], qMax[3];
    };
    void Setup(const btVector3& from, const btVector3& to, RaySetup& ray) const;
    void Test(const RaySetup& ray, const btVector3& from, uint32_t leaf, btTriangleRaycastCallback& cb) const;

    const btQuantizedBvh* bvh_ = nullptr;
    uint64_t serial_;
    std::vector<Leaf> leaves_;  // in tree order: the order the walk meets them
    // Leaf numbers by cell (null: no finite grid), built on first use.
    const CellGrid* Cells(bool coarse) const;
    double cell_ = 1;
    mutable CellGrid grid_;    // cells for single rays
    mutable CellGrid coarse_;  // cells four times wider, for regions
    mutable bool gridBuilt_ = false, coarseBuilt_ = false;
    mutable std::vector<uint32_t> candidates_;  // sized once; a ray over several cells merges here
    mutable std::vector<uint32_t> gathered_;    // Gather scratch
};

}  // namespace eng
