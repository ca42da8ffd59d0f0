#include "platform/physics/MeshRayGrid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace eng {
namespace {

// Leaves are entered in every cell their bounds reach, widened a little: the grid may only ever
// offer more candidates than the tree would, never fewer (the exact tests follow).
constexpr float kCellMargin = 0.01f;
// A ray over more cells than this is left to the tree walk (long rays gain nothing here).
constexpr int kMaxRayCells = 16;
constexpr size_t kMaxCells = size_t{1} << 20;
std::atomic<uint64_t> g_serial{0};
// A region over more cells than this is left to its rays.
constexpr int kMaxGatherCells = 256;

}  // namespace

MeshRayGrid::MeshRayGrid(btBvhTriangleMeshShape& shape, const std::vector<float>& vertices,
                         const std::vector<int>& indices)
    : serial_(++g_serial) {
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    if (!bvh || !bvh->isQuantized()) return;
    const auto& nodes = bvh->getQuantizedNodeArray();
    if (nodes.size() == 0) return;
    const int total = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    if (total > nodes.size()) return;
    std::vector<CellGrid::Box> boxes;
    for (int i = 0; i < total; ++i) {
        const btQuantizedBvhNode& n = nodes[i];
        if (!n.isLeafNode()) continue;
        const int tri = n.getTriangleIndex();
        if (n.getPartId() != 0 || tri < 0 || static_cast<size_t>(tri) * 3 + 2 >= indices.size()) {
            leaves_.clear();
            return;  // not a mesh this grid understands: the walk handles it
        }
        Leaf leaf;
        for (int k = 0; k < 3; ++k) {
            leaf.qMin[k] = n.m_quantizedAabbMin[k];
            leaf.qMax[k] = n.m_quantizedAabbMax[k];
        }
        leaf.part = 0;
        leaf.triangle = tri;
        for (int j = 0; j < 3; ++j) {
            const size_t v =
                static_cast<size_t>(indices[static_cast<size_t>(tri) * 3 + static_cast<size_t>(j)]) * 3;
            leaf.v[j] = btVector3(vertices[v], vertices[v + 1], vertices[v + 2]);
        }
        // Unquantized once here: the walk computes the same values per visit.
        leaf.bounds[0] = bvh->unQuantize(leaf.qMin);
        leaf.bounds[1] = bvh->unQuantize(leaf.qMax);
        const btVector3 v10 = leaf.v[1] - leaf.v[0], v20 = leaf.v[2] - leaf.v[0];
        leaf.normal = v10.cross(v20);
        leaf.dist = leaf.v[0].dot(leaf.normal);
        leaf.edgeTolerance = leaf.normal.length2();
        leaf.edgeTolerance *= btScalar(-0.0001);
        leaf.unitNormal = leaf.normal;
        if (leaf.unitNormal.length2() > 0) leaf.unitNormal.normalize();
        leaves_.push_back(leaf);
        boxes.push_back({leaf.bounds[0].x(), leaf.bounds[0].z(), leaf.bounds[1].x(), leaf.bounds[1].z()});
    }
    if (leaves_.empty()) return;
    // Cells a quarter of a typical triangle's width, so a short ray meets a handful; never finer
    // than 0.25 m. Regions (a kart's wheels, a metre or two across) gather from cells about a
    // triangle wide: a few cells, a few leaves each. Each grid is built when first asked for.
    std::vector<float> scratch;
    cell_ = std::max(0.25, 0.25 * CellGrid::MedianExtent(boxes, scratch));
    bvh_ = bvh;
}

const CellGrid* MeshRayGrid::Cells(bool coarse) const {
    CellGrid& grid = coarse ? coarse_ : grid_;
    bool& built = coarse ? coarseBuilt_ : gridBuilt_;
    if (!built) {
        built = true;
        std::vector<CellGrid::Box> boxes;
        boxes.reserve(leaves_.size());
        for (const Leaf& leaf : leaves_)
            boxes.push_back({leaf.bounds[0].x(), leaf.bounds[0].z(), leaf.bounds[1].x(), leaf.bounds[1].z()});
        std::vector<uint32_t> wide;
        grid.Build(boxes, kCellMargin, coarse ? std::max(1.0, 4.0 * cell_) : cell_,
                   static_cast<double>(kMaxCells), std::numeric_limits<int>::max(), wide);
        // Leaves left out of a grid (no finite grid): the walk handles every ray then.
        if (!wide.empty()) grid = CellGrid();
        if (!coarse) candidates_.reserve(grid.largestCell() * kMaxRayCells);
    }
    return grid.empty() ? nullptr : &grid;
}

bool MeshRayGrid::Raycast(const btVector3& from, const btVector3& to,
                          btTriangleRaycastCallback& callback) const {
    if (!usable()) return false;
    const float x0 = std::min(from.x(), to.x()), x1 = std::max(from.x(), to.x());
    const float z0 = std::min(from.z(), to.z()), z1 = std::max(from.z(), to.z());
    int c0, c1, r0, r1;
    const CellGrid* grid = Cells(false);
    if (!grid) return false;
    switch (grid->Range(x0, z0, x1, z1, kMaxRayCells, c0, c1, r0, r1)) {
        case CellGrid::Cover::Outside:
            return true;  // no leaf the ray could reach
        case CellGrid::Cover::TooMany:
            return false;
        case CellGrid::Cover::Cells:
            break;
    }

    RaySetup ray;
    Setup(from, to, ray);
    if (c0 == c1 && r0 == r1) {
        for (uint32_t i : grid->Cell(c0, r0)) Test(ray, from, i, callback);
        return true;
    }
    // Several cells: their leaves merged into tree order, each once.
    candidates_.clear();
    grid->Gather(c0, c1, r0, r1, candidates_);
    for (uint32_t i : candidates_) Test(ray, from, i, callback);
    return true;
}

void MeshRayGrid::Setup(const btVector3& from, const btVector3& to, RaySetup& ray) const {
    // Exactly as btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay does.
    btVector3 dir = to - from;
    dir.safeNormalize();
    ray.lambdaMax = dir.dot(to - from);
    for (int k = 0; k < 3; ++k)
        dir[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
    ray.inverse = dir;
    for (int k = 0; k < 3; ++k) ray.sign[k] = dir[k] < 0.0;
    btVector3 boxMin = from, boxMax = from;
    boxMin.setMin(to);
    boxMax.setMax(to);
    bvh_->quantizeWithClamp(ray.qMin, boxMin, 0);
    bvh_->quantizeWithClamp(ray.qMax, boxMax, 1);
}

void MeshRayGrid::Test(const RaySetup& ray, const btVector3& from, uint32_t i,
                       btTriangleRaycastCallback& callback) const {
    const Leaf& leaf = leaves_[i];
    if (!testQuantizedAabbAgainstQuantizedAabb(ray.qMin, ray.qMax, leaf.qMin, leaf.qMax)) return;
    btScalar param = 1.0;
    if (!btRayAabb2(from, ray.inverse, ray.sign, leaf.bounds, param, 0.0f, ray.lambdaMax)) return;
    // btTriangleRaycastCallback::processTriangle step by step, with the triangle's own part worked
    // out beforehand.
    using Flags = btTriangleRaycastCallback::EFlags;
    btScalar distA = leaf.normal.dot(callback.m_from);
    distA -= leaf.dist;
    btScalar distB = leaf.normal.dot(callback.m_to);
    distB -= leaf.dist;
    if (distA * distB >= btScalar(0.0)) return;
    if ((callback.m_flags & Flags::kF_FilterBackfaces) != 0 && distA <= btScalar(0.0)) return;
    const btScalar distance = distA / (distA - distB);
    if (!(distance < callback.m_hitFraction)) return;
    btVector3 point;
    point.setInterpolate3(callback.m_from, callback.m_to, distance);
    const btVector3 v0p = leaf.v[0] - point, v1p = leaf.v[1] - point;
    if (!(btScalar(v0p.cross(v1p).dot(leaf.normal)) >= leaf.edgeTolerance)) return;
    const btVector3 v2p = leaf.v[2] - point;
    if (!(btScalar(v1p.cross(v2p).dot(leaf.normal)) >= leaf.edgeTolerance)) return;
    if (!(btScalar(v2p.cross(v0p).dot(leaf.normal)) >= leaf.edgeTolerance)) return;
    const bool flip = (callback.m_flags & Flags::kF_KeepUnflippedNormal) == 0 && distA <= btScalar(0.0);
    callback.m_hitFraction =
        callback.reportHit(flip ? -leaf.unitNormal : leaf.unitNormal, distance, leaf.part, leaf.triangle);
}

bool MeshRayGrid::Gather(const btVector3& lo, const btVector3& hi, std::vector<uint32_t>& out,
                         btVector3& leavesLo, btVector3& leavesHi) const {
    if (!usable()) return false;
    int c0, c1, r0, r1;
    const CellGrid* coarse = Cells(true);
    if (!coarse) return false;
    switch (coarse->Range(lo.x(), lo.z(), hi.x(), hi.z(), kMaxGatherCells, c0, c1, r0, r1)) {
        case CellGrid::Cover::Outside:
            leavesLo = leavesHi = lo;
            return true;
        case CellGrid::Cover::TooMany:
            return false;
        case CellGrid::Cover::Cells:
            break;
    }
    gathered_.clear();
    coarse->Gather(c0, c1, r0, r1, gathered_);
    Refine(gathered_, lo, hi, out, leavesLo, leavesHi);
    return true;
}

void MeshRayGrid::Refine(std::span<const uint32_t> gathered, const btVector3& lo, const btVector3& hi,
                         std::vector<uint32_t>& out, btVector3& leavesLo, btVector3& leavesHi) const {
    // A leaf a ray inside the box passes lies partly inside the box: its bounds are those the
    // ray's box test uses.
    const btVector3 wideLo = lo - btVector3(kCellMargin, kCellMargin, kCellMargin);
    const btVector3 wideHi = hi + btVector3(kCellMargin, kCellMargin, kCellMargin);
    leavesLo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    leavesHi = -leavesLo;
    for (uint32_t i : gathered) {
        const btVector3* b = leaves_[i].bounds;
        if (!TestAabbAgainstAabb2(b[0], b[1], wideLo, wideHi)) continue;
        out.push_back(i);
        leavesLo.setMin(b[0]);
        leavesHi.setMax(b[1]);
    }
}

void MeshRayGrid::Raycast(const btVector3& from, const btVector3& to, std::span<const uint32_t> leaves,
                          btTriangleRaycastCallback& callback) const {
    RaySetup ray;
    Setup(from, to, ray);
    for (uint32_t i : leaves) Test(ray, from, i, callback);
}

}  // namespace eng
