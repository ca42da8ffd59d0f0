// Rays against boxes, spheres and capsules are exact whatever the shape's size: a level floor of
// ten kilometres answers like one of ten metres, and a turned box like a level one.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsHarness.h"

namespace eng::test {
namespace {

// Distance along a unit direction from `origin` to the plane y = top.
float ToPlane(Vec3 origin, Vec3 dir, float top) {
    return (origin.y - top) / -math::Normalized(dir).y;
}

TEST(PrimitiveRayTest, BoxTopIsExactAtAnySizeAndAngle) {
    struct Case {
        float size;    // edge of the square floor, m
        float height;  // thickness
        Vec3 origin, dir;
    };
    const Case cases[] = {
        {10, 1, {1.3f, 0.6f, 2.1f}, {0, -1, 0}},
        {10, 1, {1.3f, 0.6f, 2.1f}, {0.05f, -1, 0.02f}},  // a wheel ray on a tilted kart
        {10, 1, {-4, 2, 3}, {0.7f, -0.4f, -0.3f}},        // long and shallow
        {200, 1, {1.3f, 0.6f, 2.1f}, {0.05f, -1, 0.02f}},
        {1000, 1, {31.3f, 0.6f, -72.1f}, {0.05f, -1, 0.02f}},
        {4000, 1, {1.3f, 0.6f, 2.1f}, {0.05f, -1, 0.02f}},
        {10000, 1, {1.3f, 0.6f, 2.1f}, {0.05f, -1, 0.02f}},
        {10000, 1, {4321.5f, 0.6f, -3999.25f}, {0.05f, -1, 0.02f}},  // far from the centre
        {10000, 200, {-40, 1.2f, 60}, {-0.3f, -1, 0.6f}},            // thick as well as wide
    };
    for (const Case& c : cases) {
        PhysicsHarness h;
        h.Floor(0, {c.size, c.height, c.size});
        h.Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(h.world.Raycast(c.origin, c.dir, 5, &hit)) << "floor " << c.size;
        EXPECT_NEAR(hit.distance, ToPlane(c.origin, c.dir, 0), 1e-3f) << "floor " << c.size;
        EXPECT_NEAR(hit.point.y, 0, 1e-3f) << "floor " << c.size;
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f) << "floor " << c.size;
        // All hits agree with the closest one.
        RaycastHit all[2];
        ASSERT_EQ(h.world.RaycastAll(c.origin, c.dir, 5, all), 1);
        EXPECT_FLOAT_EQ(all[0].distance, hit.distance);
    }
}

TEST(PrimitiveRayTest, TurnedBoxesAndTheirSides) {
    PhysicsHarness h;
    // A ramp of 10 degrees about x whose top passes through the origin, and a wall turned 30
    // degrees about y whose near face is 5 m ahead along its normal.
    const Vec3 up = math::Euler({-10, 0, 0}) * Vec3(0, 1, 0);
    SceneObject& ramp = h.StaticBox("ramp", {0, 0, 0}, {8, 2, 3000});
    ramp.transform().SetPositionAndRotation(-up, math::Euler({-10, 0, 0}));
    SceneObject& wall = h.StaticBox("wall", {0, 0, 0}, {2000, 4, 2});
    const Vec3 wallNormal = math::Euler({0, 30, 0}) * Vec3(0, 0, -1);
    wall.transform().SetPositionAndRotation(Vec3(40, 1, 0) - wallNormal * 6.0f, math::Euler({0, 30, 0}));
    h.Steps(1);

    RaycastHit hit;
    for (float z : {-900.0f, -3.0f, 0.0f, 40.0f, 1200.0f}) {
        const Vec3 on = math::Euler({-10, 0, 0}) * Vec3(0.5f, 0, z);
        ASSERT_TRUE(h.world.Raycast(on + up * 0.7f, -up, 2, &hit)) << z;
        EXPECT_NEAR(hit.distance, 0.7f, 1e-3f) << z;
        EXPECT_NEAR(math::Dot(hit.normal, up), 1, 1e-5f) << z;
    }
    // Straight at the wall's face, and 60 degrees off it: 5 m and 10 m.
    const Vec3 start(40, 1, 0);
    ASSERT_TRUE(h.world.Raycast(start, -wallNormal, 20, &hit));
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
    EXPECT_NEAR(math::Dot(hit.normal, wallNormal), 1, 1e-5f);
    const Vec3 slant = math::Euler({0, 60, 0}) * -wallNormal;
    ASSERT_TRUE(h.world.Raycast(start, slant, 20, &hit));
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    // Past the wall's end and parallel to its face: nothing.
    EXPECT_FALSE(h.world.Raycast(start + math::Euler({0, 30, 0}) * Vec3(1001, 0, 0), -wallNormal, 20));
    EXPECT_FALSE(h.world.Raycast(start, math::Euler({0, 30, 0}) * Vec3(1, 0, 0), 20));
}

TEST(PrimitiveRayTest, SpheresCapsulesAndStartsInside) {
    PhysicsHarness h;
    h.StaticBox("box", {0, 0, 0}, {2, 2, 2});
    SceneObject& ball = h.engine.CreateObject("ball");
    ball.transform().SetPosition({10, 0, 0});
    ball.AddComponent<SphereCollider>().radius = 1500;  // a planet: still exact
    SceneObject& pill = h.engine.CreateObject("pill");
    pill.transform().SetPosition({-10, 0, 0});
    auto& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 3;  // caps' centres at y = +-1
    capsule.direction = 1;
    h.Steps(1);

    RaycastHit hit;
    struct Case {
        const char* what;
        Vec3 origin, dir;
        bool hits;
        float distance;
        Vec3 normal;
    };
    const float s45 = std::sqrt(0.5f);
    const Case cases[] = {
        {"box face", {0, 5, 0}, {0, -1, 0}, true, 4, {0, 1, 0}},
        {"box side", {-3, 0.5f, 0}, {1, 0, 0}, true, 2, {-1, 0, 0}},
        {"inside the box", {0, 0.5f, 0}, {0, -1, 0}, false, 0, {}},
        {"planet from above", {10, 1501, 0}, {0, -1, 0}, true, 1, {0, 1, 0}},
        {"planet at 45 degrees",
         Vec3(10, 0, 0) + Vec3(s45, s45, 0) * 1502.0f,
         {-s45, -s45, 0},
         true,
         2,
         {s45, s45, 0}},
        {"inside the planet", {10, 0, 1400}, {0, 0, 1}, false, 0, {}},
        {"capsule side", {-12, 0.5f, 0}, {1, 0, 0}, true, 1.5f, {-1, 0, 0}},
        {"capsule cap", {-10, 4, 0}, {0, -1, 0}, true, 2.5f, {0, 1, 0}},
        {"capsule cap, off centre", {-9.7f, 4, 0}, {0, -1, 0}, true, 2.6f, {0.6f, 0.8f, 0}},
        {"beside the capsule", {-10.6f, 4, 0}, {0, -1, 0}, false, 0, {}},
        {"inside the capsule", {-10, 0.2f, 0}, {1, 0, 0}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(h.world.Raycast(c.origin, c.dir, 5, &hit), c.hits);
        if (!c.hits) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(math::Dot(hit.normal, c.normal), 1, 1e-4f);
    }
}

TEST(PrimitiveRayTest, ABodysCollidersAreExactAndNamed) {
    PhysicsHarness h;
    SceneObject& body = h.Sphere({0, 2, 0}, 0.5f);
    SceneObject& arm = h.engine.CreateObject("arm", &body.transform());
    arm.transform().SetLocalPosition({3, 0, 0});
    arm.AddComponent<BoxCollider>().size = {1, 1, 1};
    PhysicsHarness::Body(body).useGravity = false;
    h.Steps(1);
    RaycastHit hits[4];
    // Down through the arm: its top face, 1.5 m below the start, named as the arm.
    ASSERT_EQ(h.world.RaycastAll({3.2f, 4, 0.1f}, {0, -1, 0}, 5, hits), 1);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4f);
    EXPECT_EQ(hits[0].collider->name(), "arm");
    EXPECT_EQ(hits[0].rigidbody, &PhysicsHarness::Body(body));
    // Along x through both: sphere first along the ray, then the arm.
    RaycastHit hit;
    ASSERT_TRUE(h.world.Raycast({-5, 2, 0}, {1, 0, 0}, 20, &hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(hit.collider->name(), "sphere");
    ASSERT_TRUE(h.world.Raycast({10, 2, 0}, {-1, 0, 0}, 20, &hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    EXPECT_EQ(hit.collider->name(), "arm");
}

}  // namespace
}  // namespace eng::test
