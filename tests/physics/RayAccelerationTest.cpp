// Rays give the same hits, in the same order, with the ray acceleration (mesh grids, the index of
// static colliders) as through Bullet's tree walks: on triangles, exactly on shared edges and
// vertices, across several meshes (one of them turned and moved), stacked static boxes and moving
// bodies, with full buffers and closest-hit queries.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "PhysicsHarness.h"
#include "TrackMesh.h"

namespace eng::test {
namespace {

struct Ray {
    Vec3 origin, direction;
    float length;
};

class RayAccelerationTest : public ::testing::Test {
protected:
    RayAccelerationTest() {
        TrackMesh track(200);
        for (int i = 0; i < 2; ++i) {
            SceneObject& o = h.engine.CreateObject(i == 0 ? "road" : "turned road");
            auto& mesh = o.AddComponent<MeshCollider>();
            mesh.vertices = track.vertices;
            mesh.indices = track.indices;
            if (i == 1) {
                // Crosses the first road at an angle, half a metre higher.
                o.transform().SetPosition({0, 0.5f, 100});
                o.transform().SetRotation(math::Euler({0, 50, 0}));
            }
        }
        // Overlapping static boxes and falling bodies along the first road, where rays meet
        // several objects.
        for (int z = 0; z < 200; z += 9) {
            Vec3 c = TrackMesh(200).Centre(static_cast<float>(z));
            for (int k = 0; k < 3; ++k)
                h.StaticBox("crate", c + Vec3(0.4f * k, 0.3f + 0.5f * k, 0), {2, 0.4f, 2});
            SceneObject& body = h.Box(c + Vec3(-3, 2, 0));
            // Triggers: one carried by the body (in the moving set), one standing still.
            SceneObject& carried = h.engine.CreateObject("carried trigger", &body.transform());
            auto& box = carried.AddComponent<BoxCollider>();
            box.size = Vec3(1.5f);
            box.isTrigger = true;
            h.StaticBox("trigger", c + Vec3(0.5f, 0.6f, 0.1f), {1, 1, 1}, true);
        }
        h.Steps(3);
    }

    std::vector<Ray> Rays() const {
        TrackMesh track(200);
        std::vector<Ray> rays;
        // Exactly over vertices (shared by up to six triangles) and edge midpoints of the road.
        for (size_t v = 0; v < track.vertices.size(); v += 7) {
            Vec3 p = track.vertices[v];
            rays.push_back({p + Vec3(0, 0.5f, 0), math::kDown, 1.0f});
            rays.push_back({p + Vec3(0.75f, 0.5f, 0), math::kDown, 1.0f});
            rays.push_back({p + Vec3(0, 0.5f, 0.5f), math::kDown, 1.0f});
        }
        // Short slanted rays, rays from below, rays ending short of the road, a longer ray the grid
        // leaves to the walk, and one far from any mesh.
        for (int z = 0; z < 200; z += 3) {
            Vec3 c = track.Centre(static_cast<float>(z));
            rays.push_back({c + Vec3(1.3f, 0.8f, 0.2f), {0.3f, -1, 0.2f}, 1.5f});
            rays.push_back({c + Vec3(-2.1f, -0.4f, 0.7f), math::kUp, 1.0f});
            rays.push_back({c + Vec3(0.4f, 1.0f, 0), math::kDown, 0.5f});
            rays.push_back({c + Vec3(-5.9f, 1.0f, 0), {-1, -0.2f, 0}, 2.0f});
            rays.push_back({c + Vec3(0, 3.0f, 0), {1, -0.1f, 1}, 60.0f});
        }
        // Down through the stacked crates and the bodies.
        for (int z = 0; z < 200; z += 9) {
            Vec3 c = track.Centre(static_cast<float>(z));
            rays.push_back({c + Vec3(0.5f, 3, 0.1f), math::kDown, 4.0f});
            rays.push_back({c + Vec3(-3, 4, 0), math::kDown, 5.0f});
        }
        rays.push_back({{500, 1, 500}, math::kDown, 2.0f});
        return rays;
    }

    PhysicsHarness h;
};

void ExpectSameHits(const RaycastHit& a, const RaycastHit& b) {
    EXPECT_EQ(a.collider, b.collider);
    EXPECT_EQ(a.point, b.point);
    EXPECT_EQ(a.normal, b.normal);
    EXPECT_EQ(a.distance, b.distance);
}

TEST_F(RayAccelerationTest, SameHitsInTheSameOrderAsTheTreeWalk) {
    int multiHit = 0, triggerHits = 0;
    for (const Ray& r : Rays()) {
        struct Query {
            size_t capacity;
            QueryTriggers triggers;
        };
        for (auto [capacity, triggers] : {Query{1, QueryTriggers::Ignore}, Query{8, QueryTriggers::Ignore},
                                          Query{8, QueryTriggers::Collide}}) {
            std::array<RaycastHit, 8> grid{}, walk{};
            h.world.SetRayAcceleration(true);
            int n = h.world.RaycastAll(r.origin, r.direction, r.length, std::span(grid.data(), capacity),
                                       LayerMask::All(), triggers);
            h.world.SetRayAcceleration(false);
            int m = h.world.RaycastAll(r.origin, r.direction, r.length, std::span(walk.data(), capacity),
                                       LayerMask::All(), triggers);
            ASSERT_EQ(n, m) << "ray from " << r.origin.x << ", " << r.origin.y << ", " << r.origin.z;
            for (int i = 0; i < n; ++i)
                ExpectSameHits(grid[static_cast<size_t>(i)], walk[static_cast<size_t>(i)]);
            if (capacity == 8 && triggers == QueryTriggers::Ignore && n > 1) ++multiHit;
            if (triggers == QueryTriggers::Collide)
                for (int i = 0; i < n; ++i)
                    triggerHits += grid[static_cast<size_t>(i)].collider->isTrigger ? 1 : 0;
        }
        RaycastHit a, b;
        h.world.SetRayAcceleration(true);
        bool hitA = h.world.Raycast(r.origin, r.direction, r.length, &a);
        h.world.SetRayAcceleration(false);
        bool hitB = h.world.Raycast(r.origin, r.direction, r.length, &b);
        ASSERT_EQ(hitA, hitB);
        if (hitA) ExpectSameHits(a, b);
    }
    // The table reaches the cases where order matters: rays on shared edges and vertices.
    EXPECT_GT(multiHit, 50);
    EXPECT_GT(triggerHits, 20);
}

TEST_F(RayAccelerationTest, MovedMeshIsCastWhereItNowIs) {
    SceneObject* road = h.engine.Find("turned road");
    ASSERT_NE(road, nullptr);
    road->transform().SetPosition({0, 0.5f, 1000});
    h.Steps(1);
    RaycastHit hit;
    // The road's own origin is a vertex of its centre line.
    ASSERT_TRUE(h.world.Raycast({0, 5, 1000}, math::kDown, 10, &hit));
    EXPECT_EQ(hit.collider, road->GetComponent<MeshCollider>());
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_FALSE(h.world.Raycast({0, 5, 100}, math::kDown, 10, &hit));
}

}  // namespace
}  // namespace eng::test
