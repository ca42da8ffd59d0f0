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

// A ray's segment, as the box of a region that holds it.
void Bounds(const Ray& r, Vec3& lo, Vec3& hi) {
    const Vec3 end = r.origin + math::Normalized(r.direction) * r.length;
    lo = glm::min(r.origin, end);
    hi = glm::max(r.origin, end);
}

TEST_F(RayAccelerationTest, RaysInAGatheredRegionHitWhatSingleRaysHit) {
    // The bodies' colliders on a layer of their own, for masks that skip them as a kart's own
    // body is skipped by its wheels.
    for (Rigidbody* body : h.engine.FindObjectsOfType<Rigidbody>()) {
        body->object().SetLayer(5);
        for (Transform* child : body->transform().children()) child->object().SetLayer(5);
    }
    h.Steps(1);
    const std::vector<Ray> rays = Rays();
    RayRegion region;
    int compared = 0, hits = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        // The ray alone, the ray with room around it, and the ray with the next few (a kart's
        // wheels and corners gathered together).
        Vec3 lo, hi;
        Bounds(rays[i], lo, hi);
        Vec3 groupLo = lo, groupHi = hi;
        for (size_t j = i + 1; j < std::min(rays.size(), i + 4); ++j) {
            Vec3 a, b;
            Bounds(rays[j], a, b);
            groupLo = glm::min(groupLo, a);
            groupHi = glm::max(groupHi, b);
        }
        struct Box {
            Vec3 lo, hi;
        };
        for (const Box& box : {Box{lo, hi}, Box{lo - Vec3(2.5f), hi + Vec3(2.5f)}, Box{groupLo, groupHi}})
            for (LayerMask mask : {LayerMask::All(), LayerMask(~(1u << 5))})
                for (QueryTriggers triggers : {QueryTriggers::Ignore, QueryTriggers::Collide}) {
                    h.world.GatherRays(region, box.lo, box.hi, mask, triggers);
                    for (size_t capacity : {size_t{1}, size_t{8}}) {
                        std::array<RaycastHit, 8> gathered{}, single{};
                        const Ray& r = rays[i];
                        int n = h.world.RaycastAll(region, r.origin, r.direction, r.length,
                                                   std::span(gathered.data(), capacity));
                        int m = h.world.RaycastAll(r.origin, r.direction, r.length,
                                                   std::span(single.data(), capacity), mask, triggers);
                        ASSERT_EQ(n, m) << "ray " << i << " from " << r.origin.x << ", " << r.origin.y << ", "
                                        << r.origin.z;
                        for (int k = 0; k < n; ++k)
                            ExpectSameHits(gathered[static_cast<size_t>(k)], single[static_cast<size_t>(k)]);
                        ++compared;
                        hits += n;
                    }
                }
    }
    EXPECT_GT(compared, 5000);
    EXPECT_GT(hits, 4000);
}

TEST_F(RayAccelerationTest, ARegionSeesWhatJoinedTheWorldAfterItWasGathered) {
    const Vec3 c = TrackMesh(200).Centre(40);
    RayRegion region;
    h.world.GatherRays(region, c - Vec3(3), c + Vec3(3));
    SceneObject& added = h.StaticBox("added", c + Vec3(0, 1, 0), {1, 0.2f, 1});
    RaycastHit hit;
    ASSERT_EQ(h.world.RaycastAll(region, c + Vec3(0, 2, 0), math::kDown, 2.5f, std::span(&hit, 1)), 1);
    EXPECT_EQ(hit.collider, added.GetComponent<BoxCollider>());
    // Moved away and stepped: the region's rays no longer find it.
    added.transform().SetPosition(c + Vec3(0, 30, 0));
    h.Steps(1);
    ASSERT_EQ(h.world.RaycastAll(region, c + Vec3(0, 2, 0), math::kDown, 2.5f, std::span(&hit, 1)), 1);
    EXPECT_NE(hit.collider, added.GetComponent<BoxCollider>());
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
