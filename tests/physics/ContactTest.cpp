#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsHarness.h"

using namespace eng;
using eng::test::EventRecorder;
using eng::test::PhysicsHarness;

TEST(ContactTest, BeginOnceThenPersistEveryStepWithTheImpactVelocity) {
    PhysicsHarness h;
    auto& floor = h.Floor();
    auto& floorRec = floor.AddComponent<EventRecorder>();
    auto& ball = h.Sphere({0, 5.5f, 0});
    auto& rec = ball.AddComponent<EventRecorder>();
    h.Simulate(2);
    ASSERT_EQ(rec.begins, 1);
    EXPECT_EQ(floorRec.begins, 1);
    // Falling 5 m: about 9.9 m/s at impact. The floor moves up relative to the ball.
    const float impact = std::sqrt(2 * 9.81f * 5);
    EXPECT_NEAR(rec.lastBegin.relativeVelocity.y, impact, 0.5f);
    EXPECT_NEAR(floorRec.lastBegin.relativeVelocity.y, -impact, 0.5f);
    EXPECT_EQ(rec.lastBegin.collider, floor.GetComponent<Collider>());
    EXPECT_EQ(rec.lastBegin.rigidbody, nullptr);
    EXPECT_EQ(floorRec.lastBegin.rigidbody, &PhysicsHarness::Body(ball));
    ASSERT_FALSE(rec.beginPoints.empty());
    EXPECT_NEAR(rec.beginPoints[0].normal.y, 1.0f, 1e-3f) << "the push the ball receives";
    EXPECT_NEAR(floorRec.beginPoints[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(rec.beginPoints[0].point.y, 0.0f, 0.3f);
    // Persist on every step from the first contact on, the ball resting.
    // Records carry the index of the step they came from (0-based).
    uint64_t first = rec.records.front().step;
    EXPECT_EQ(rec.persists, static_cast<int>(h.steps() - first));
    EXPECT_EQ(floorRec.persists, rec.persists);
}

TEST(ContactTest, RestingBoxKeepsTouching) {
    PhysicsHarness h;
    h.Floor();
    auto& box = h.Box({0, 0.5f, 0}, Vec3(1.0f), 5);
    auto& rec = box.AddComponent<EventRecorder>();
    h.Simulate(4);
    EXPECT_EQ(rec.begins, 1);
    EXPECT_EQ(rec.persists, static_cast<int>(h.steps()));
}

TEST(ContactTest, ChildColliderReportsToItsBody) {
    PhysicsHarness h;
    h.Floor();
    auto& root = h.engine.CreateObject("kart");
    root.transform().SetPosition({0, 1, 0});
    root.AddComponent<Rigidbody>();
    auto& rootRec = root.AddComponent<EventRecorder>();
    auto& child = h.engine.CreateObject("rotator", &root.transform());
    child.AddComponent<BoxCollider>();
    auto& childRec = child.AddComponent<EventRecorder>();
    h.Simulate(1);
    EXPECT_EQ(rootRec.begins, 1);
    EXPECT_EQ(childRec.begins, 1);
    EXPECT_GT(rootRec.persists, 10);
    EXPECT_NEAR(root.transform().position().y, 0.5f, 0.03f);
}

TEST(ContactTest, MaterialsSetFrictionAndBounce) {
    struct Case {
        const char* name;
        float friction, bounciness;
        bool slides;   // still moving after 1 s of sliding at 5 m/s
        bool bounces;  // rises again after the first impact
    };
    const Case cases[] = {
        {"default", -1, 0, false, false},  // no material: friction 0.6
        {"ice", 0, 0, true, false},
        {"rubber", 0.6f, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsHarness h;
        auto& floor = h.Floor();
        auto& box = h.Box({0, 0.5f, 0});
        auto& ball = h.Sphere({10, 3, 0});
        if (c.friction >= 0) {
            auto m = std::make_shared<PhysicsMaterial>();
            m->dynamicFriction = c.friction;
            m->bounciness = c.bounciness;
            for (SceneObject* o : {&floor, &box, &ball}) o->GetComponent<Collider>()->material = m;
        }
        h.Steps(1);
        PhysicsHarness::Body(box).SetVelocity({5, 0, 0});
        float highest = 0;
        bool falling = true;
        for (int i = 0; i < 75; ++i) {
            h.Steps(1);
            float vy = PhysicsHarness::Body(ball).velocity().y;
            if (falling && vy > 0) falling = false;
            if (!falling) highest = std::max(highest, ball.transform().position().y);
        }
        EXPECT_EQ(math::Magnitude(PhysicsHarness::Body(box).velocity()) > 1.0f, c.slides);
        EXPECT_EQ(highest > 1.5f, c.bounces) << highest;
    }
}

TEST(ContactTest, SphereAndCapsuleGlanceOffABoxWallOfAnyLength) {
    // A frictionless ball, or a capsule lying across its way like a kart's bumper, glancing off a
    // wall at 20 degrees loses its speed into the wall and keeps the rest, however long the wall
    // box is; the iterative convex test sent a ball back off a 400 m wall at 6 m/s and slowed a
    // capsule along a 600 m one.
    for (bool capsule : {false, true}) {
        for (float length : {4.0f, 40.0f, 400.0f, 600.0f, 4000.0f}) {
            SCOPED_TRACE(std::string(capsule ? "capsule, " : "sphere, ") + std::to_string(length));
            PhysicsHarness h;
            auto smooth = std::make_shared<PhysicsMaterial>();
            smooth->dynamicFriction = smooth->staticFriction = 0;
            SceneObject& wall = h.StaticBox("wall", {1.5f, 0, 0.5f}, {1, 2, length});
            wall.GetComponent<Collider>()->material = smooth;
            SceneObject& ball = h.engine.CreateObject("ball");
            if (capsule) {
                // Reaches x = 0.5 as the ball does.
                auto& cap = ball.AddComponent<CapsuleCollider>();
                cap.radius = 0.3f;
                cap.height = 1.0f;
                cap.direction = 0;
            } else {
                ball.AddComponent<SphereCollider>().radius = 0.5f;
            }
            ball.GetComponent<Collider>()->material = smooth;
            Rigidbody& body = ball.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.SetFreezeRotation(true);
            const Vec3 v = Vec3(std::sin(math::kDeg2Rad * 20), 0, std::cos(math::kDeg2Rad * 20)) * 28.0f;
            body.SetVelocity(v);
            h.Simulate(0.3f);
            EXPECT_NEAR(body.velocity().z, v.z, 0.05f);
            EXPECT_NEAR(body.velocity().x, 0, 1.0f);  // a little push-out, no bounce
            EXPECT_NEAR(body.position().x, 0.5f, 0.05f) << "rests against the face at x = 1";
        }
    }
}

TEST(ContactTest, CapsuleSunkIntoABoxComesOutOfTheNearestFace) {
    // Its axis below the top face of a wide floor: pushed up, the least way out, not off a side.
    for (float length : {20.0f, 600.0f}) {
        SCOPED_TRACE(length);
        PhysicsHarness h;
        h.Floor(0, {length, 1, length});
        SceneObject& o = h.engine.CreateObject("capsule");
        o.transform().SetPosition({0.3f, -0.1f, -0.2f});
        auto& cap = o.AddComponent<CapsuleCollider>();
        cap.radius = 0.3f;
        cap.height = 1.6f;
        cap.direction = 0;
        Rigidbody& body = o.AddComponent<Rigidbody>();
        body.SetFreezeRotation(true);
        h.Simulate(1.0f);
        EXPECT_NEAR(body.position().y, 0.3f, 0.05f);
        EXPECT_NEAR(body.position().x, 0.3f, 0.05f);
        EXPECT_NEAR(body.position().z, -0.2f, 0.05f);
    }
}
