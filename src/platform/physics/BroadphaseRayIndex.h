#pragma once
// A grid (in world x and z) over the leaves of the broadphase's fixed set: the track pieces,
// walls and pads that have not moved lately. Bullet's ray test walks that whole tree for every
// ray; a wheel's ray needs the few leaves under it. The index offers those, ranked in the order
// Bullet's walk (btDbvtBroadphase::rayTest, by btDbvt::rayTestInternal) would reach them, and
// applies the same box test, so the objects a ray meets, and their order, are unchanged. The
// dynamic set (karts, spinning pickups) changes every step and is small: Bullet walks it.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <vector>

#include "platform/physics/CellGrid.h"

namespace eng {

class BroadphaseRayIndex {
public:
    // Brings the index in line with the fixed set. `epoch` must change with every world step
    // (which may add leaves); between steps the set only loses leaves, which its leaf count
    // shows. Cheap when nothing changed.
    void Sync(const btDbvtBroadphase& broadphase, uint64_t epoch);
    // Changes whenever the fixed set's leaves, their volumes or their order change: what GatherBox
    // gave stands while it holds.
    uint64_t generation() const { return generation_; }

    // Gathers the leaves a ray might pass. False when it crosses too many cells: the caller then
    // walks the tree.
    bool Prepare(const btVector3& from, const btVector3& to) const;
    // Then calls visit(leaf) for each of those whose volume the ray passes, in the walk's order.
    // The ray is given as btDbvt::rayTestInternal takes it.
    template <class F>
    void Visit(const btVector3& from, const btVector3& inverseDirection, const unsigned signs[3],
               btScalar lambdaMax, F&& visit) const;

    // The fixed set's leaves whose volumes may reach the box, in the walk's order (calls
    // leaf(node)). False when the box spans too many cells.
    template <class F>
    bool GatherBox(const btVector3& lo, const btVector3& hi, F&& leaf) const;

    // The dynamic set, for the same ray, before the fixed one: its leaves in the walk's order,
    // listed again about once per step. Rays that drop `skipGroups` (triggers) skip the leaves
    // that are nothing else, without testing their boxes.
    void SyncDynamic(const btDbvtBroadphase& broadphase, uint64_t epoch, int skipGroups);
    template <class F>
    void VisitDynamic(int rayMask, const btVector3& from, const btVector3& inverseDirection,
                      const unsigned signs[3], btScalar lambdaMax, F&& visit) const;
    // The dynamic set's leaves as of the last SyncDynamic, in the walk's order: those rays with
    // this mask may meet (the leaves that are only `skipGroups` left out when the mask skips them).
    const std::vector<const btDbvtNode*>& dynamicLeaves(int rayMask) const {
        return (rayMask & skipGroups_) ? dynamicAll_ : dynamicSolid_;
    }

private:
    // A box over more cells than this (a region much larger than a kart) is left to the caller.
    static constexpr int kMaxBoxCells = 64;
    struct Leaf {
        const btDbvtNode* node;
        btVector3 lo, hi;
    };
    void Rebuild();
    // Calls leaf(node) for the leaves under `root` in the order btDbvt::rayTestInternal meets
    // them: a stack, the second child popped first.
    template <class F>
    void WalkOrder(const btDbvtNode* root, F&& leaf);

    // What the index was built from.
    struct Stamp {
        uint64_t epoch = ~uint64_t{0};
        const btDbvtNode* root = nullptr;
        int leaves = -1;
        unsigned opath = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp_;
    uint64_t generation_ = 0;

    std::vector<Leaf> leaves_;  // in walk order: a leaf's number is its rank
    std::vector<Leaf> scan_;    // the walk of the set as it is now, compared with leaves_
    std::vector<const btDbvtNode*> stack_;
    std::vector<uint32_t> wide_;  // leaves too large for the grid: offered to every ray
    CellGrid grid_;
    std::vector<CellGrid::Box> boxes_;  // rebuild scratch, kept to spare allocations
    std::vector<float> extents_;
    mutable std::vector<uint32_t> candidates_;
    mutable std::vector<uint32_t> gathered_;  // GatherBox scratch

    struct DynamicStamp {
        uint64_t epoch = ~uint64_t{0};
        int gid = 0;
        unsigned updates = 0;
        const btDbvtNode* root = nullptr;
        int leaves[2] = {-1, -1};
        unsigned opath = 0;
        bool operator==(const DynamicStamp&) const = default;
    };
    DynamicStamp dynamicStamp_;
    int skipGroups_ = 0;
    std::vector<const btDbvtNode*> dynamicAll_, dynamicSolid_;  // walk order; solid: not only skipGroups
};

template <class F>
void BroadphaseRayIndex::WalkOrder(const btDbvtNode* root, F&& leaf) {
    stack_.clear();
    if (root) stack_.push_back(root);
    while (!stack_.empty()) {
        const btDbvtNode* n = stack_.back();
        stack_.pop_back();
        if (n->isinternal()) {
            stack_.push_back(n->childs[0]);
            stack_.push_back(n->childs[1]);
        } else {
            leaf(n);
        }
    }
}

template <class F>
void BroadphaseRayIndex::VisitDynamic(int rayMask, const btVector3& from, const btVector3& inverseDirection,
                                      const unsigned signs[3], btScalar lambdaMax, F&& visit) const {
    for (const btDbvtNode* n : (rayMask & skipGroups_) ? dynamicAll_ : dynamicSolid_) {
        const btVector3 bounds[2] = {n->volume.Mins(), n->volume.Maxs()};
        btScalar tmin = 1.f;
        if (btRayAabb2(from, inverseDirection, signs, bounds, tmin, 0.f, lambdaMax)) visit(n);
    }
}

template <class F>
bool BroadphaseRayIndex::GatherBox(const btVector3& lo, const btVector3& hi, F&& leaf) const {
    int c0, c1, r0, r1;
    switch (grid_.Range(lo.x(), lo.z(), hi.x(), hi.z(), kMaxBoxCells, c0, c1, r0, r1)) {
        case CellGrid::Cover::Outside:
            for (uint32_t i : wide_) leaf(leaves_[i].node);
            return true;
        case CellGrid::Cover::TooMany:
            return false;
        case CellGrid::Cover::Cells:
            break;
    }
    gathered_.assign(wide_.begin(), wide_.end());
    grid_.Gather(c0, c1, r0, r1, gathered_);
    for (uint32_t i : gathered_) leaf(leaves_[i].node);
    return true;
}

template <class F>
void BroadphaseRayIndex::Visit(const btVector3& from, const btVector3& inverseDirection,
                               const unsigned signs[3], btScalar lambdaMax, F&& visit) const {
    for (uint32_t i : candidates_) {
        const Leaf& leaf = leaves_[i];
        // btDbvt::rayTestInternal's test of a node, for a ray without extent.
        const btVector3 bounds[2] = {leaf.node->volume.Mins(), leaf.node->volume.Maxs()};
        btScalar tmin = 1.f;
        if (btRayAabb2(from, inverseDirection, signs, bounds, tmin, 0.f, lambdaMax)) visit(leaf.node);
    }
}

}  // namespace eng
