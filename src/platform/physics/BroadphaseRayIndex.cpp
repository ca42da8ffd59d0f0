#include "platform/physics/BroadphaseRayIndex.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Leaves are entered in every cell their volume reaches, widened a little: the grid may offer more
// candidates than the walk would reach, never fewer (the walk's own box test follows).
constexpr float kCellMargin = 0.05f;
// A leaf over more cells than this (a whole-track mesh) is offered to every ray instead.
constexpr int kMaxLeafCells = 64;
// A ray over more cells than this is left to the tree walk.
constexpr int kMaxRayCells = 16;
constexpr size_t kMaxCells = size_t{1} << 18;

bool SameLeaf(const btDbvtNode* a, const btVector3& lo, const btVector3& hi, const btDbvtNode* b) {
    return a == b && lo == b->volume.Mins() && hi == b->volume.Maxs();
}

}  // namespace

void BroadphaseRayIndex::Sync(const btDbvtBroadphase& bp, uint64_t epoch) {
    const btDbvt& fixed = bp.m_sets[1];
    const Stamp now{epoch, fixed.m_root, fixed.m_leaves, fixed.m_opath};
    if (now == stamp_) return;
    stamp_ = now;
    scan_.clear();
    WalkOrder(fixed.m_root, [&](const btDbvtNode* n) {
        scan_.push_back({n, n->volume.Mins(), n->volume.Maxs()});
    });
    bool same = scan_.size() == leaves_.size();
    for (size_t i = 0; same && i < scan_.size(); ++i)
        same = SameLeaf(leaves_[i].node, leaves_[i].lo, leaves_[i].hi, scan_[i].node);
    if (same) return;
    leaves_.swap(scan_);
    scan_.reserve(leaves_.size());  // the next walk needs no allocation
    Rebuild();
}

void BroadphaseRayIndex::SyncDynamic(const btDbvtBroadphase& bp, uint64_t epoch, int skipGroups) {
    // Every change to the dynamic set shows here: a moved proxy counts an update, a new one
    // takes an id, a leaf coming from the fixed set or leaving changes a count, the step's
    // re-balancing changes the optimisation path (and the epoch).
    const btDbvt& set = bp.m_sets[0];
    DynamicStamp now;
    now.epoch = epoch;
    now.gid = bp.m_gid;
    now.updates = bp.m_updates_call;
    now.root = set.m_root;
    now.leaves[0] = set.m_leaves;
    now.leaves[1] = bp.m_sets[1].m_leaves;
    now.opath = set.m_opath;
    if (now == dynamicStamp_ && skipGroups == skipGroups_) return;
    dynamicStamp_ = now;
    skipGroups_ = skipGroups;
    dynamicAll_.clear();
    dynamicSolid_.clear();
    WalkOrder(set.m_root, [&](const btDbvtNode* n) {
        dynamicAll_.push_back(n);
        if (static_cast<const btBroadphaseProxy*>(n->data)->m_collisionFilterGroup & ~skipGroups)
            dynamicSolid_.push_back(n);
    });
}

void BroadphaseRayIndex::Rebuild() {
    ++generation_;
    boxes_.clear();
    for (const Leaf& l : leaves_) boxes_.push_back({l.lo.x(), l.lo.z(), l.hi.x(), l.hi.z()});
    // Cells about the size of a typical small leaf (an item box, a pad), at least 2 m; a few
    // cells per leaf keep a rebuild cheap.
    const double cell = std::max(2.0, CellGrid::MedianExtent(boxes_, extents_));
    const double maxCells = std::min<double>(kMaxCells, 8.0 * static_cast<double>(leaves_.size()) + 64);
    grid_.Build(boxes_, kCellMargin, cell, maxCells, kMaxLeafCells, wide_);
    candidates_.reserve(grid_.largestCell() * kMaxRayCells + wide_.size());
}

bool BroadphaseRayIndex::Prepare(const btVector3& from, const btVector3& to) const {
    const float x0 = std::min(from.x(), to.x()), x1 = std::max(from.x(), to.x());
    const float z0 = std::min(from.z(), to.z()), z1 = std::max(from.z(), to.z());
    int c0, c1, r0, r1;
    switch (grid_.Range(x0, z0, x1, z1, kMaxRayCells, c0, c1, r0, r1)) {
        case CellGrid::Cover::Outside:
            // Past the grid only the wide leaves can be reached.
            candidates_.assign(wide_.begin(), wide_.end());
            return true;
        case CellGrid::Cover::TooMany:
            return false;
        case CellGrid::Cover::Cells:
            break;
    }
    if (c0 == c1 && r0 == r1) {
        // One cell (a short ray): its leaves and the wide ones, both already in walk order.
        auto cell = grid_.Cell(c0, r0);
        candidates_.resize(wide_.size() + cell.size());
        std::merge(wide_.begin(), wide_.end(), cell.begin(), cell.end(), candidates_.begin());
        return true;
    }
    // Walk order, each leaf once.
    candidates_.assign(wide_.begin(), wide_.end());
    grid_.Gather(c0, c1, r0, r1, candidates_);
    return true;
}

}  // namespace eng
