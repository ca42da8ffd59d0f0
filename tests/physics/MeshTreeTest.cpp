// The mesh tree must be Bullet's own, node for node: contacts and ray walks visit triangles in the
// tree's order, so any other tree would move every seeded race.
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/MeshTree.h"

namespace {

// An indexed triangle list: three floats per vertex and three indices per triangle. Bullet's
// vertex array keeps pointers into both vectors, so they must stay alive and unresized while a
// tree is being built from them.
struct Mesh {
    std::string name;
    std::vector<float> vertices;  // x, y, z
    std::vector<int> indices;
};

// A rolling strip of road, 4 m wide and `length` long, split in quads of `step` metres.
Mesh Strip(float length, float step) {
    Mesh m{"strip " + std::to_string(length), {}, {}};
    // One more row than quads: 80 m in steps of 1 m gives 81 rows, 162 vertices and 160 triangles.
    const int rows = static_cast<int>(length / step) + 1;
    for (int r = 0; r < rows; ++r)
        for (float x : {-2.0f, 2.0f}) {
            const float z = static_cast<float>(r) * step;
            m.vertices.insert(m.vertices.end(), {x, 0.3f * std::sin(z * 0.05f), z});
        }
    for (int r = 0; r + 1 < rows; ++r) {
        const int a = 2 * r;
        // Row r holds vertices 2r (x = -2) and 2r + 1 (x = 2), so both triangles share the
        // diagonal from a + 1 to a + 2. For r = 0 they are 0, 1, 2 and 1, 3, 2.
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    return m;
}

// Scattered triangles that share no vertices, each corner within 2 m per axis of its own centre.
// The fixed seed repeats the same mesh on every run of a build.
Mesh Soup(int triangles, unsigned seed) {
    Mesh m{"soup " + std::to_string(triangles), {}, {}};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> at(-50, 50), near(-2, 2);
    for (int t = 0; t < triangles; ++t) {
        const float cx = at(rng), cy = at(rng) * 0.1f, cz = at(rng);
        for (int k = 0; k < 3; ++k) {
            // Taken before the insert below, so the count of vertices so far is the new vertex's
            // index.
            m.indices.push_back(static_cast<int>(m.vertices.size() / 3));
            m.vertices.insert(m.vertices.end(), {cx + near(rng), cy + near(rng), cz + near(rng)});
        }
    }
    return m;
}

// A flat wall: every triangle's box is thinner than Bullet's 2 mm floor in x.
Mesh Wall() {
    Mesh m{"flat wall", {}, {}};
    for (int r = 0; r <= 300; ++r)
        for (float y : {0.0f, 1.2f}) m.vertices.insert(m.vertices.end(), {5.0f, y, static_cast<float>(r)});
    for (int r = 0; r < 300; ++r) {
        const int a = 2 * r;
        m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    return m;
}

TEST(MeshTreeTest, BuildsBulletsOwnTreeNodeForNode) {
    std::vector<Mesh> meshes = {Soup(1, 1),    Soup(2, 2),      Soup(3, 3),
                                Soup(127, 4),  Soup(5000, 5),   Strip(80.0f, 1.0f),
                                Strip(600, 2), Strip(20, 0.1f), Wall()};
    for (Mesh& m : meshes) {
        SCOPED_TRACE(m.name);
        btTriangleIndexVertexArray array(static_cast<int>(m.indices.size() / 3), m.indices.data(),
                                         3 * sizeof(int), static_cast<int>(m.vertices.size() / 3),
                                         m.vertices.data(), 3 * sizeof(float));
        // Starts inside out, so the first vertex sets both corners.
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (size_t i = 0; i < m.vertices.size(); i += 3) {
            const btVector3 v(m.vertices[i], m.vertices[i + 1], m.vertices[i + 2]);
            lo.setMin(v);
            hi.setMax(v);
        }
        btOptimizedBvh bullet;
        // True asks for quantized nodes, the form compared below. Quantizing is relative to the
        // bounds, so both builds must get the same lo and hi.
        bullet.build(&array, true, lo, hi);
        eng::MeshTree ours;
        ours.Build(array, lo, hi);

        const auto& a = bullet.getQuantizedNodeArray();
        const auto& b = ours.getQuantizedNodeArray();
        // Stops here on a mismatch, since the memcmp reads a.size() nodes from both arrays.
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(std::memcmp(&a[0], &b[0], sizeof(btQuantizedBvhNode) * static_cast<size_t>(a.size())), 0);
        const auto& sa = bullet.getSubtreeInfoArray();
        const auto& sb = ours.getSubtreeInfoArray();
        ASSERT_EQ(sa.size(), sb.size());
        for (int i = 0; i < sa.size(); ++i) {
            // Compared field by field because Bullet's subtree record also has padding, which
            // carries no meaning.
            EXPECT_EQ(sa[i].m_rootNodeIndex, sb[i].m_rootNodeIndex) << i;
            EXPECT_EQ(sa[i].m_subtreeSize, sb[i].m_subtreeSize) << i;
            // Six bytes are the three 16-bit quantized coordinates of a corner.
            EXPECT_EQ(std::memcmp(sa[i].m_quantizedAabbMin, sb[i].m_quantizedAabbMin, 6), 0) << i;
            EXPECT_EQ(std::memcmp(sa[i].m_quantizedAabbMax, sb[i].m_quantizedAabbMax, 6), 0) << i;
        }
    }
}

}  // namespace
