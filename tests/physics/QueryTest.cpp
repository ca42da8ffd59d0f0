/*
 * Casts rays and line segments at small scenes and compares the hits with positions worked out
 * from box centres and half sizes. Three tests share the plate stack and query it without running
 * a step, so colliders are expected to answer as soon as they are created. The last test changes
 * an existing collider instead, and steps once before each new query. Together they cover buffer
 * capacity, ray length, triggers, layer masks and which body and transform a hit reports.
 */
#include <gtest/gtest.h>

#include <array>

#include "physics/PhysicsHarness.h"

using namespace eng;
using eng::test::PhysicsHarness;

namespace {
// Three thin plates stacked at y = 1, 2, 3 and a trigger plate above them at y = 3.5.
struct Stack {
    PhysicsHarness h;
    SceneObject* plates[3];
    SceneObject* trigger;
    Stack() {
        for (int i = 0; i < 3; ++i)
            plates[i] = &h.StaticBox("plate" + std::to_string(i), {0, 1.0f + i, 0}, {4, 0.1f, 4});
        trigger = &h.StaticBox("trigger", {0, 3.5f, 0}, {4, 0.1f, 4}, true);
    }
};
}  // namespace

TEST(QueryTest, RaycastAllHonoursCapacityAndTriggers) {
    Stack s;
    std::array<RaycastHit, 8> hits;
    const Vec3 from{0, 10, 0}, down{0, -1, 0};
    // Three plates lie under the ray but the buffer holds two, so the count stops at 2 and does
    // not include the hit that found no room.
    EXPECT_EQ(s.h.world.RaycastAll(from, down, 20, std::span(hits).first(2)), 2);
    EXPECT_EQ(s.h.world.RaycastAll(from, down, 20, hits), 3);
    EXPECT_EQ(s.h.world.RaycastAll(from, down, 20, hits, LayerMask::All(), QueryTriggers::Collide), 4);
    // The ray ends at y = 2.5: past the top plate's upper face at 3.05, short of the next one's at
    // 2.05.
    EXPECT_EQ(s.h.world.RaycastAll(from, down, 7.5f, hits), 1) << "maxDistance ends the ray";
    EXPECT_EQ(s.h.world.RaycastAll(from, down, 20, std::span<RaycastHit>()), 0);
    // Every hit is filled in.
    int n = s.h.world.RaycastAll(from, down, 20, hits);
    for (int i = 0; i < n; ++i) {
        EXPECT_NE(hits[i].collider, nullptr);
        EXPECT_EQ(hits[i].transform, &hits[i].collider->transform());
        EXPECT_EQ(hits[i].rigidbody, nullptr);
        EXPECT_NEAR(hits[i].normal.y, 1.0f, 1e-5f);
        EXPECT_NEAR(hits[i].distance, 10 - hits[i].point.y, 1e-4f);
    }
}

TEST(QueryTest, ClosestHitAndLinecast) {
    Stack s;
    RaycastHit hit;
    ASSERT_TRUE(s.h.world.Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.collider->name(), "plate2");
    EXPECT_NEAR(hit.point.y, 3.05f, 1e-4f);
    EXPECT_NEAR(hit.distance, 6.95f, 1e-4f);
    ASSERT_TRUE(
        s.h.world.Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit, LayerMask::All(), QueryTriggers::Collide));
    // The trigger's top is at 3.5 + 0.05 = 3.55, above plate2's 3.05, so it becomes the closest
    // hit once triggers are asked for.
    EXPECT_EQ(hit.collider->name(), "trigger");
    // From below: the lowest plate, with its normal facing the ray.
    ASSERT_TRUE(s.h.world.Linecast({0, -5, 0}, {0, 10, 0}, &hit));
    EXPECT_EQ(hit.collider->name(), "plate0");
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);
    EXPECT_FALSE(s.h.world.Linecast({0, -5, 0}, {0, 0.5f, 0}));
    EXPECT_FALSE(s.h.world.Raycast({0, 10, 0}, {0, 0, 0}, 20)) << "no direction, no hit";
    EXPECT_FALSE(s.h.world.Raycast({10, 10, 0}, {0, -1, 0}, 20)) << "beside the plates";
}

TEST(QueryTest, LayerMasksFilter) {
    Stack s;
    // plate0 stays on layer 0, so the three plates sit on different layers and the name of the
    // closest hit shows which layers the mask let through.
    s.plates[2]->SetLayer(8);
    s.plates[1]->SetLayer(9);
    RaycastHit hit;
    struct Case {
        LayerMask mask;
        const char* expected;  // closest plate, or nullptr for no hit
    };
    const Case cases[] = {
        {LayerMask::All(), "plate2"},   {LayerMask(), "plate0"},  // the default mask holds layer 0 only
        {LayerMask::Only(9), "plate1"}, {LayerMask((1u << 8) | (1u << 9)), "plate2"},
        {LayerMask::Only(5), nullptr},  {LayerMask::None(), nullptr},
    };
    for (const Case& c : cases) {
        bool got = s.h.world.Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(got) << c.mask.bits;
        } else {
            ASSERT_TRUE(got) << c.mask.bits;
            EXPECT_EQ(hit.collider->name(), c.expected) << c.mask.bits;
        }
    }
}

TEST(QueryTest, HitsReportTheBodyOfAChildCollider) {
    PhysicsHarness h;
    auto& root = h.engine.CreateObject("kart");
    root.transform().SetPosition({0, 2, 0});
    auto& body = root.AddComponent<Rigidbody>();
    body.useGravity = false;
    auto& child = h.engine.CreateObject("rotator", &root.transform());
    child.AddComponent<BoxCollider>().size = {2, 1, 2};
    RaycastHit hit;
    ASSERT_TRUE(h.world.Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
    // The collider sits on the child and the Rigidbody on its parent: rigidbody gives the parent's
    // body, while transform stays the child's own.
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_EQ(hit.transform, &child.transform());
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
}

TEST(QueryTest, StaticCollidersFollowTheirTransformAndSize) {
    PhysicsHarness h;
    auto& wall = h.StaticBox("wall", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(h.world.Raycast({0, 0, 0}, math::kForward, 20, &hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    wall.transform().SetPosition({0, 0, 8});
    wall.GetComponent<BoxCollider>()->size = {4, 4, 3};
    // The step comes before the query so that the new position and size are in place; the near
    // face is then at 8 - 1.5 = 6.5.
    h.Steps(1);
    ASSERT_TRUE(h.world.Raycast({0, 0, 0}, math::kForward, 20, &hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    wall.transform().SetLocalScale({1, 1, 2});  // scale counts too
    h.Steps(1);
    ASSERT_TRUE(h.world.Raycast({0, 0, 0}, math::kForward, 20, &hit));
    // Doubling z makes the depth 3 x 2 = 6, so the near face is at 8 - 3 = 5.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(wall.GetComponent<Collider>()->boundsMin().z, 5.0f, 1e-4f);
    EXPECT_NEAR(wall.GetComponent<Collider>()->boundsMax().x, 2.0f, 1e-4f);
}
