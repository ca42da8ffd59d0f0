#include <gtest/gtest.h>

#include "physics/PhysicsHarness.h"

using namespace eng;
using eng::test::PhysicsHarness;

namespace {

// Turns its transform about world up every physics step, like the kart turning its rotator.
class Spinner : public Component {
public:
    float degreesPerStep = 3;

protected:
    void OnPhysicsStep() override { transform().Rotate(math::kUp, degreesPerStep, Space::World); }
};

// A kart-shaped body: rotation frozen, its 4 x 1 x 1 box (long along z) on a child that turns.
struct Kart {
    SceneObject& root;
    Rigidbody& body;
    SceneObject& rotator;
    Kart(PhysicsHarness& h, Vec3 at)
        : root(h.engine.CreateObject("kart")),
          body(root.AddComponent<Rigidbody>()),
          rotator(h.engine.CreateObject("rotator", &root.transform())) {
        root.transform().SetPosition(at);
        body.SetFreezeRotation(true);
        rotator.AddComponent<BoxCollider>().size = {1, 1, 4};
    }
};

Rigidbody& KinematicPlatform(PhysicsHarness& h, Vec3 size) {
    auto& platform = h.engine.CreateObject("platform");
    platform.AddComponent<BoxCollider>().size = size;
    auto& body = platform.AddComponent<Rigidbody>();
    body.isKinematic = true;
    return body;
}

}  // namespace

TEST(MotionTest, ChildCollidersFollowTheirTransformEachStep) {
    PhysicsHarness h;
    Kart kart(h, {0, 0, 0});
    kart.body.useGravity = false;
    auto& spin = kart.rotator.AddComponent<Spinner>();
    spin.degreesPerStep = 3;
    // A ray along x at z = 1.5 crosses the box while it lies along z.
    auto sideHit = [&] { return h.world.Raycast({-10, 0, 1.5f}, {1, 0, 0}, 20); };
    h.Steps(1);
    EXPECT_TRUE(sideHit());
    h.Steps(29);  // 90 degrees: now long along x
    EXPECT_FALSE(sideHit());
    RaycastHit hit;
    ASSERT_TRUE(h.world.Raycast({-10, 0, 0}, {1, 0, 0}, 20, &hit));
    EXPECT_NEAR(hit.point.x, -2.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, &kart.body);
    // The body itself never turned.
    EXPECT_EQ(kart.root.transform().rotation(), math::kIdentity);
}

TEST(MotionTest, FrozenRotationStaysFrozenUnderOffCentreContacts) {
    PhysicsHarness h;
    h.Floor();
    // A step under one end of the kart and a wall hit on one corner.
    h.StaticBox("step", {0, 0.25f, 1.5f}, {3, 0.5f, 1});
    h.StaticBox("wall", {1.5f, 1, 1.8f}, {1, 2, 0.4f});
    Kart kart(h, {0, 2, 0});
    kart.body.AddForce({6, 0, 2}, ForceMode::VelocityChange);
    h.Simulate(2);
    EXPECT_EQ(kart.root.transform().rotation(), math::kIdentity);
    EXPECT_EQ(kart.body.rotation(), math::kIdentity);
    EXPECT_EQ(kart.body.angularVelocity(), Vec3(0.0f));
    // Torques do nothing either.
    kart.body.AddTorque({5, 5, 5}, ForceMode::VelocityChange);
    h.Steps(5);
    EXPECT_EQ(kart.root.transform().rotation(), math::kIdentity);
}

TEST(MotionTest, FreezingSomeAxesKeepsTheOthers) {
    PhysicsHarness h;
    auto& ball = h.Sphere({0, 0, 0});
    auto& body = PhysicsHarness::Body(ball);
    body.useGravity = false;
    body.angularDrag = 0;
    body.SetFreezeRotation(true, false, true);
    body.AddTorque({2, 3, 4}, ForceMode::VelocityChange);
    h.Steps(1);
    EXPECT_EQ(body.angularVelocity(), Vec3(0, 3, 0));
    h.Simulate(1);
    Vec3 euler = ball.transform().eulerAngles();
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 3.0f * math::kRad2Deg * 51 * 0.02f, 0.05f);  // 51 steps at 3 rad/s
}

TEST(MotionTest, KinematicPlatformMovesByItsVelocityAndReportsPointVelocity) {
    PhysicsHarness h;
    auto& body = KinematicPlatform(h, {6, 0.5f, 6});
    auto& platform = body.object();
    body.SetVelocity({2, 0, 0});
    body.SetAngularVelocity({0, 0.5f, 0});
    h.Simulate(1);
    EXPECT_NEAR(platform.transform().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(math::Angle(platform.transform().forward(), math::kForward), 0.5f * math::kRad2Deg, 0.05f);
    EXPECT_EQ(body.velocity(), Vec3(2, 0, 0));
    // A wheel's view: cast down onto the platform and read the ground's velocity where it stands.
    RaycastHit hit;
    const Vec3 wheel = platform.transform().position() + Vec3(0, 1, 2);
    ASSERT_TRUE(h.world.Raycast(wheel, math::kDown, 2, &hit));
    ASSERT_EQ(hit.rigidbody, &body);
    Vec3 v = hit.rigidbody->GetPointVelocity(wheel);
    // v + w x r with r = (0, 1, 2): 0.5 about y turns +z into +x.
    EXPECT_NEAR(v.x, 2 + 0.5f * 2, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    EXPECT_FALSE(body.useGravity && platform.transform().position().y < -0.01f) << "gravity does not move it";
}

TEST(MotionTest, KinematicPlatformCarriesABoxOnIt) {
    PhysicsHarness h;
    auto& body = KinematicPlatform(h, {10, 0.5f, 10});
    auto& box = h.Box({0, 0.75f, 0});
    h.Simulate(0.5);
    body.SetVelocity({1, 0, 0});
    h.Simulate(2);
    EXPECT_NEAR(PhysicsHarness::Body(box).velocity().x, 1.0f, 0.05f);
    EXPECT_NEAR(box.transform().position().y, 0.75f, 0.05f);
}

TEST(MotionTest, SwitchingToKinematicKeepsTheMotion) {
    PhysicsHarness h;
    auto& ball = h.Sphere({0, 0, 0});
    auto& body = PhysicsHarness::Body(ball);
    body.useGravity = false;
    body.SetVelocity({3, 0, 0});
    h.Steps(1);
    body.isKinematic = true;
    h.Simulate(1);
    EXPECT_NEAR(ball.transform().position().x, 3.0f + 0.06f, 1e-3f);
    body.isKinematic = false;
    body.useGravity = true;
    h.Simulate(1);
    EXPECT_NEAR(body.velocity().x, 3.0f, 1e-3f);
    EXPECT_LT(body.velocity().y, -9.0f);
}

TEST(MotionTest, ACollidersNewParentDecidesWhichBodyCarriesIt) {
    PhysicsHarness h;
    auto& a = h.Sphere({0, 0, 0});
    auto& b = h.Sphere({10, 0, 0});
    for (SceneObject* o : {&a, &b}) PhysicsHarness::Body(*o).useGravity = false;
    PhysicsHarness::Body(b).SetVelocity({0, 0, 5});
    auto& plate = h.StaticBox("plate", {0, 3, 0}, {1, 0.2f, 1});
    h.Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(h.world.Raycast({0, 10, 0}, math::kDown, 20, &hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    plate.transform().SetParent(&b.transform(), false);  // now 3 m above b, carried by it
    h.Simulate(1);
    Vec3 above = b.transform().position() + Vec3(0, 10, 0);
    ASSERT_TRUE(h.world.Raycast(above, math::kDown, 20, &hit));
    EXPECT_EQ(hit.collider, plate.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, &PhysicsHarness::Body(b));
    EXPECT_NEAR(hit.point.y, 3.1f, 1e-3f);
    plate.transform().SetParent(nullptr);  // static again, where it was left
    h.Simulate(1);
    ASSERT_TRUE(h.world.Raycast(above, math::kDown, 20, &hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_FALSE(h.world.Raycast(b.transform().position() + Vec3(0, 10, 0), math::kDown, 8));
}
