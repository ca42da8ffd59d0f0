#include "platform/physics/MeshRayGrid.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Leaves are entered in every cell their bounds reach, widened a little: the grid may only ever
// offer more candidates than the tree would, never fewer (the exact tests follow).
constexpr float kCellMargin = 0.01f;
// A ray over more cells than this is left to the tree walk (long rays gain nothing here).
constexpr int kMaxRayCells = 16;
constexpr size_t kMaxCells = size_t{1} << 20;

}  // namespace

MeshRayGrid::MeshRayGrid(btBvhTriangleMeshShape& shape, const std::vector<float>& vertices,
                         const std::vector<int>& indices) {
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    if (!bvh || !bvh->isQuantized()) return;
    const auto& nodes = bvh->getQuantizedNodeArray();
    if (nodes.size() == 0) return;
    const int total = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    if (total > nodes.size()) return;
    std::vector<btVector3> lo, hi;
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
            const size_t v = static_cast<size_t>(indices[static_cast<size_t>(tri) * 3 + static_cast<size_t>(j)]) * 3;
            leaf.v[j] = btVector3(vertices[v], vertices[v + 1], vertices[v + 2]);
        }
        // Unquantized once here: the walk computes the same values per visit.
        leaf.bounds[0] = bvh->unQuantize(leaf.qMin);
        leaf.bounds[1] = bvh->unQuantize(leaf.qMax);
        leaves_.push_back(leaf);
        lo.push_back(leaf.bounds[0]);
        hi.push_back(leaf.bounds[1]);
    }
    if (leaves_.empty()) return;

    float maxX = -INFINITY, maxZ = -INFINITY;
    minX_ = minZ_ = INFINITY;
    for (size_t i = 0; i < leaves_.size(); ++i) {
        minX_ = std::min(minX_, lo[i].x() - kCellMargin);
        minZ_ = std::min(minZ_, lo[i].z() - kCellMargin);
        maxX = std::max(maxX, hi[i].x() + kCellMargin);
        maxZ = std::max(maxZ, hi[i].z() + kCellMargin);
    }
    // Cells about as wide as a typical triangle, so a short ray meets a handful; never finer
    // than 0.5 m.
    const double w = maxX - minX_, d = maxZ - minZ_;
    std::vector<float> extents(leaves_.size());
    for (size_t i = 0; i < leaves_.size(); ++i)
        extents[i] = std::max(hi[i].x() - lo[i].x(), hi[i].z() - lo[i].z());
    std::nth_element(extents.begin(), extents.begin() + static_cast<long>(extents.size() / 2), extents.end());
    double cell = std::max(0.5, 0.5 * static_cast<double>(extents[extents.size() / 2]));
    while ((std::floor(w / cell) + 1) * (std::floor(d / cell) + 1) > static_cast<double>(kMaxCells)) cell *= 1.5;
    invCell_ = static_cast<float>(1.0 / cell);
    columns_ = static_cast<int>(w / cell) + 1;
    rows_ = static_cast<int>(d / cell) + 1;

    auto cellRange = [&](size_t i, int& c0, int& c1, int& r0, int& r1) {
        c0 = std::clamp(static_cast<int>((lo[i].x() - kCellMargin - minX_) * invCell_), 0, columns_ - 1);
        c1 = std::clamp(static_cast<int>((hi[i].x() + kCellMargin - minX_) * invCell_), 0, columns_ - 1);
        r0 = std::clamp(static_cast<int>((lo[i].z() - kCellMargin - minZ_) * invCell_), 0, rows_ - 1);
        r1 = std::clamp(static_cast<int>((hi[i].z() + kCellMargin - minZ_) * invCell_), 0, rows_ - 1);
    };
    // Two passes (count, then fill) keep each cell's leaves in tree order.
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    cellStart_.assign(cells + 1, 0);
    for (size_t i = 0; i < leaves_.size(); ++i) {
        int c0, c1, r0, r1;
        cellRange(i, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) ++cellStart_[static_cast<size_t>(r) * columns_ + c + 1];
    }
    size_t largest = 0;
    for (size_t c = 0; c < cells; ++c) {
        largest = std::max<size_t>(largest, cellStart_[c + 1]);
        cellStart_[c + 1] += cellStart_[c];
    }
    cellLeaves_.resize(cellStart_[cells]);
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < leaves_.size(); ++i) {
        int c0, c1, r0, r1;
        cellRange(i, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) cellLeaves_[fill[static_cast<size_t>(r) * columns_ + c]++] = static_cast<uint32_t>(i);
    }
    candidates_.reserve(largest * kMaxRayCells);
    bvh_ = bvh;
}

bool MeshRayGrid::Raycast(const btVector3& from, const btVector3& to, btTriangleRaycastCallback& callback) const {
    if (!usable()) return false;
    const float x0 = std::min(from.x(), to.x()), x1 = std::max(from.x(), to.x());
    const float z0 = std::min(from.z(), to.z()), z1 = std::max(from.z(), to.z());
    // Outside the grid there is no leaf the ray could reach.
    if (x1 < minX_ || z1 < minZ_ || x0 > minX_ + columns_ / invCell_ || z0 > minZ_ + rows_ / invCell_) return true;
    const int c0 = std::clamp(static_cast<int>((x0 - minX_) * invCell_), 0, columns_ - 1);
    const int c1 = std::clamp(static_cast<int>((x1 - minX_) * invCell_), 0, columns_ - 1);
    const int r0 = std::clamp(static_cast<int>((z0 - minZ_) * invCell_), 0, rows_ - 1);
    const int r1 = std::clamp(static_cast<int>((z1 - minZ_) * invCell_), 0, rows_ - 1);
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMaxRayCells) return false;

    // The ray set up exactly as btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay does.
    btVector3 dir = to - from;
    dir.safeNormalize();
    const btScalar lambdaMax = dir.dot(to - from);
    for (int k = 0; k < 3; ++k) dir[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
    const unsigned int sign[3] = {dir[0] < 0.0, dir[1] < 0.0, dir[2] < 0.0};
    btVector3 boxMin = from, boxMax = from;
    boxMin.setMin(to);
    boxMax.setMax(to);
    unsigned short qMin[3], qMax[3];
    bvh_->quantizeWithClamp(qMin, boxMin, 0);
    bvh_->quantizeWithClamp(qMax, boxMax, 1);

    auto test = [&](uint32_t i) {
        const Leaf& leaf = leaves_[i];
        if (!testQuantizedAabbAgainstQuantizedAabb(qMin, qMax, leaf.qMin, leaf.qMax)) return;
        btScalar param = 1.0;
        if (!btRayAabb2(from, dir, sign, leaf.bounds, param, 0.0f, lambdaMax)) return;
        btVector3 triangle[3] = {leaf.v[0], leaf.v[1], leaf.v[2]};
        callback.processTriangle(triangle, leaf.part, leaf.triangle);
    };
    if (c0 == c1 && r0 == r1) {
        const size_t cell = static_cast<size_t>(r0) * columns_ + c0;
        for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) test(cellLeaves_[k]);
        return true;
    }
    // Several cells: their leaves merged into tree order, each once.
    candidates_.clear();
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const size_t cell = static_cast<size_t>(r) * columns_ + c;
            candidates_.insert(candidates_.end(), cellLeaves_.begin() + cellStart_[cell],
                               cellLeaves_.begin() + cellStart_[cell + 1]);
        }
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    for (uint32_t i : candidates_) test(i);
    return true;
}

}  // namespace eng
