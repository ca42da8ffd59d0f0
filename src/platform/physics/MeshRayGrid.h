#pragma once
// A grid (in the mesh's local x and z) over the leaves of a triangle mesh's BVH, for short rays.
// Bullet walks the whole tree from its root for every ray; a wheel's ray needs only the few
// triangles under it. The grid finds those and tests them exactly as the walk would: the same
// leaf tests, the same triangle test, in the walk's order, so hits and their order are unchanged.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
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

    // Tests the ray (in the mesh's local frame) against the triangles the BVH walk would test,
    // in its order, reporting through `callback`. False (nothing tested) when the ray crosses
    // too many cells: the caller then lets Bullet walk the tree.
    bool Raycast(const btVector3& from, const btVector3& to, btTriangleRaycastCallback& callback) const;

private:
    struct Leaf {
        unsigned short qMin[3], qMax[3];  // the leaf's quantized bounds, as in the tree
        int part, triangle;
        btVector3 bounds[2];  // unquantized
        btVector3 v[3];
    };
    const btQuantizedBvh* bvh_ = nullptr;
    std::vector<Leaf> leaves_;                  // in tree order: the order the walk meets them
    CellGrid grid_;                             // leaf numbers by cell
    mutable std::vector<uint32_t> candidates_;  // sized once; a ray over several cells merges here
};

}  // namespace eng
