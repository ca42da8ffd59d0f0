#pragma once
// A triangle mesh's quantized tree, built node for node as Bullet's own builder builds it (so
// contacts and ray walks visit the same triangles in the same order), in a fraction of its time:
// Bullet unquantizes every leaf's box once per pass and level, this works each leaf's centre and
// re-quantized box out once.
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btStridingMeshInterface.h>

#include <vector>

namespace eng {

class MeshTree final : public btOptimizedBvh {
public:
    // The same as btOptimizedBvh::build with quantized boxes, for the mesh's bounds.
    void Build(btStridingMeshInterface& mesh, const btVector3& boundsMin, const btVector3& boundsMax);

private:
    void BuildNode(int start, int end);
    void SwapLeaves(int a, int b);

    // Per leaf, kept in the leaves' order: the centre of its unquantized box, and that box
    // quantized again (what merging it into a parent's box comes to).
    std::vector<btVector3> centres_;
    struct Requantized {
        unsigned short min[3], max[3];
    };
    std::vector<Requantized> boxes_;
};

}  // namespace eng
