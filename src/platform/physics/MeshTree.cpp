/*
 * Turns a mesh's triangles into a quantized box tree held in the node arrays inherited from
 * btOptimizedBvh. Build sets the quantization range, collects a leaf per triangle, then prepares
 * each leaf's centre and box for BuildNode. BuildNode sorts a range of leaves in place around a
 * split and recurses, writing nodes depth first at m_curNodeIndex. The leaves, centres_ and boxes_
 * share one index, so they must be reordered together.
 */
#include "platform/physics/MeshTree.h"

#include <utility>

namespace eng {

namespace {

// A leaf per triangle, its box quantized as Bullet's builder quantizes it: widened to 2 mm where
// it is flatter.
struct Leaves final : btInternalTriangleIndexCallback {
    const btQuantizedBvh& tree;
    btAlignedObjectArray<btQuantizedBvhNode>& nodes;
    Leaves(const btQuantizedBvh& t, btAlignedObjectArray<btQuantizedBvhNode>& n) : tree(t), nodes(n) {}

    void internalProcessTriangleIndex(btVector3* triangle, int partId, int triangleIndex) override {
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int k = 0; k < 3; ++k) {
            lo.setMin(triangle[k]);
            hi.setMax(triangle[k]);
        }
        // Each side moves by 1 mm, so a flat triangle at y = 1 gets a box from 0.999 to 1.001.
        const btScalar thinnest = btScalar(0.002), widen = btScalar(0.001);
        for (int axis = 0; axis < 3; ++axis)
            if (hi[axis] - lo[axis] < thinnest) {
                hi[axis] = hi[axis] + widen;
                lo[axis] = lo[axis] - widen;
            }
        btQuantizedBvhNode node;
        // The last argument picks the rounding: 0 rounds a minimum down, 1 rounds a maximum up, so
        // the stored box still encloses the triangle.
        tree.quantize(&node.m_quantizedAabbMin[0], lo, 0);
        tree.quantize(&node.m_quantizedAabbMax[0], hi, 1);
        // The part sits in the high bits above the triangle index. The value must stay
        // non-negative, because a negative one marks an internal node.
        node.m_escapeIndexOrTriangleIndex = (partId << (31 - MAX_NUM_PARTS_IN_BITS)) | triangleIndex;
        nodes.push_back(node);
    }
};

}  // namespace

void MeshTree::Build(btStridingMeshInterface& mesh, const btVector3& boundsMin, const btVector3& boundsMax) {
    m_useQuantization = true;
    setQuantizationValues(boundsMin, boundsMax);
    Leaves leaves(*this, m_quantizedLeafNodes);
    mesh.InternalProcessAllTriangles(&leaves, m_bvhAabbMin, m_bvhAabbMax);
    const int n = m_quantizedLeafNodes.size();
    // A binary tree over n leaves has 2n - 1 nodes: 3 leaves fill 5 of the 6 slots.
    m_quantizedContiguousNodes.resize(2 * n);
    centres_.resize(static_cast<size_t>(n));
    boxes_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const btQuantizedBvhNode& leaf = m_quantizedLeafNodes[i];
        const btVector3 lo = unQuantize(&leaf.m_quantizedAabbMin[0]);
        const btVector3 hi = unQuantize(&leaf.m_quantizedAabbMax[0]);
        centres_[static_cast<size_t>(i)] = btScalar(0.5) * (hi + lo);
        quantize(boxes_[static_cast<size_t>(i)].min, lo, 0);
        quantize(boxes_[static_cast<size_t>(i)].max, hi, 1);
    }
    m_curNodeIndex = 0;
    if (n > 0) BuildNode(0, n);
    // A tree smaller than a subtree still gets a header for itself.
    if (n > 0 && !m_SubtreeHeaders.size()) {
        btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
        subtree.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
        subtree.m_rootNodeIndex = 0;
        subtree.m_subtreeSize =
            m_quantizedContiguousNodes[0].isLeafNode() ? 1 : m_quantizedContiguousNodes[0].getEscapeIndex();
    }
    m_subtreeHeaderCount = m_SubtreeHeaders.size();
    m_quantizedLeafNodes.clear();
    m_leafNodes.clear();
    centres_ = {};
    boxes_ = {};
}

void MeshTree::SwapLeaves(int a, int b) {
    std::swap(m_quantizedLeafNodes[a], m_quantizedLeafNodes[b]);
    std::swap(centres_[static_cast<size_t>(a)], centres_[static_cast<size_t>(b)]);
    std::swap(boxes_[static_cast<size_t>(a)], boxes_[static_cast<size_t>(b)]);
}

// Takes the leaves in [start, end), which must not be empty.
void MeshTree::BuildNode(int start, int end) {
    const int count = end - start;
    const int first = m_curNodeIndex;
    if (count == 1) {
        m_quantizedContiguousNodes[m_curNodeIndex] = m_quantizedLeafNodes[start];
        ++m_curNodeIndex;
        return;
    }
    // The axis of most spread, then the leaves whose centres lie past the mean on it first, split
    // in the middle when that leaves either side with under a third. The same sums in the same
    // order as Bullet's.
    btVector3 means(0, 0, 0), variance(0, 0, 0);
    for (int i = start; i < end; ++i) means += centres_[static_cast<size_t>(i)];
    means *= btScalar(1.) / static_cast<btScalar>(count);
    for (int i = start; i < end; ++i) {
        btVector3 diff2 = centres_[static_cast<size_t>(i)] - means;
        diff2 = diff2 * diff2;
        variance += diff2;
    }
    // A single leaf has already returned, so the divisor is at least 1.
    variance *= btScalar(1.) / (static_cast<btScalar>(count) - 1);
    const int axis = variance.maxAxis();
    const btScalar splitValue = means[axis];
    int split = start;
    // Centres 1, 5, 2, 8 with mean 4 end up as 5, 8, 2, 1 and split = 2.
    for (int i = start; i < end; ++i)
        if (centres_[static_cast<size_t>(i)][axis] > splitValue) SwapLeaves(i, split++);
    const int third = count / 3;
    // With 10 leaves from 0, splits of 4 and 5 stand and others become 5. Equal centres leave
    // split at start and are halved too, so both sides always get a leaf and the recursion ends.
    if (split <= start + third || split >= end - 1 - third) split = start + (count >> 1);

    const int node = m_curNodeIndex;
    // Starts inside out, so the first leaf merged replaces both corners.
    setInternalNodeAabbMin(node, m_bvhAabbMax);
    setInternalNodeAabbMax(node, m_bvhAabbMin);
    btQuantizedBvhNode& box = m_quantizedContiguousNodes[node];
    for (int i = start; i < end; ++i) {
        const Requantized& leaf = boxes_[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            if (box.m_quantizedAabbMin[k] > leaf.min[k]) box.m_quantizedAabbMin[k] = leaf.min[k];
            if (box.m_quantizedAabbMax[k] < leaf.max[k]) box.m_quantizedAabbMax[k] = leaf.max[k];
        }
    }
    // The slot is taken before recursing, which puts the left child right after its parent.
    ++m_curNodeIndex;
    const int left = m_curNodeIndex;
    BuildNode(start, split);
    const int right = m_curNodeIndex;
    BuildNode(split, end);
    // Counts this node and everything below it, the distance a walk jumps to skip the subtree: 5
    // for three leaves.
    const int escape = m_curNodeIndex - first;
    // Runs after both children are finished, since their sizes are read from their escape indices.
    if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
        updateSubtreeHeaders(left, right);
    setInternalNodeEscapeIndex(node, escape);
}

}  // namespace eng
