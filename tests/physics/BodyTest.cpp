#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsHarness.h"

using namespace eng;
using eng::test::PhysicsHarness;

TEST(BodyTest, FallsAndRestsOnTheFloor) {
    PhysicsHarness h;
    h.Floor();
    auto& box = h.Box({0, 3, 0});
    h.Simulate(3);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(math::Magnitude(PhysicsHarness::Body(box).velocity()), 0.05f);
    EXPECT_NEAR(box.transform().position().x, 0.0f, 1e-3f);
}

TEST(BodyTest, FreeFallFollowsGravity) {
    PhysicsHarness h;
    auto& ball = h.Sphere({0, 100, 0});
    h.Simulate(1.0);
    // Semi-implicit Euler: v = g t exactly, y lags the closed form by g t dt / 2.
    EXPECT_NEAR(PhysicsHarness::Body(ball).velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(ball.transform().position().y, 100 - 0.5f * 9.81f - 0.5f * 9.81f * 0.02f, 1e-2f);
}

TEST(BodyTest, ForceModesApplyInTheNextStep) {
    struct Case {
        ForceMode mode;
        Vec3 input;
        float mass;
        Vec3 expectedVelocity;  // after one step of 0.02 s
    };
    const Case cases[] = {
        {ForceMode::Acceleration, {10, 0, 0}, 4, {0.2f, 0, 0}},  // mass ignored
        {ForceMode::Force, {10, 0, 0}, 4, {0.05f, 0, 0}},        // divided by mass
        {ForceMode::VelocityChange, {0, 0, 3}, 4, {0, 0, 3}},    // instant, mass ignored
        {ForceMode::Impulse, {0, 0, 3}, 4, {0, 0, 0.75f}},       // instant, divided by mass
    };
    for (const Case& c : cases) {
        PhysicsHarness h;
        auto& ball = h.Sphere({0, 0, 0}, 0.5f, c.mass);
        auto& body = PhysicsHarness::Body(ball);
        body.useGravity = false;
        h.Steps(1);
        body.AddForce(c.input, c.mode);
        EXPECT_EQ(body.velocity(), Vec3(0.0f)) << "applied before the step";
        h.Steps(1);
        Vec3 v = body.velocity();
        EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-4f);
        EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-4f);
        h.Steps(1);  // continuous modes last one step only
        EXPECT_NEAR(body.velocity().x, c.expectedVelocity.x, 1e-4f);
    }
}

TEST(BodyTest, GravityCanBeSwitchedOffAndDragSlows) {
    PhysicsHarness h;
    auto& ball = h.Sphere({0, 10, 0});
    auto& body = PhysicsHarness::Body(ball);
    body.useGravity = false;
    body.SetVelocity({5, 0, 0});
    h.Simulate(1);
    EXPECT_NEAR(ball.transform().position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-3f);
    body.drag = 1;
    h.Simulate(1);
    EXPECT_LT(body.velocity().x, 5.0f * 0.7f);
    EXPECT_GT(body.velocity().x, 5.0f * 0.3f);
    // World gravity applies to bodies that use it, also when changed later.
    body.drag = 0;
    body.useGravity = true;
    body.SetVelocity(Vec3(0.0f));
    h.world.SetGravity({0, 0, 2});
    EXPECT_EQ(h.world.gravity(), Vec3(0, 0, 2));
    h.Simulate(1);
    EXPECT_NEAR(body.velocity().z, 2.0f, 1e-3f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 1e-5f);
}

// Each step divides the velocities by (1 + drag dt): no reversal or blow-up however large the
// drag, and figures a linear (1 - drag dt) or exponential formula would miss.
TEST(BodyTest, DragDividesTheVelocitiesByOnePlusDragTimesStep) {
    struct Case {
        float drag, angularDrag;
        int steps;
    };
    const Case cases[] = {
        {0, 0, 10},     // nothing slows
        {10, 0, 1},     // 1 / 1.2, where 1 - 0.2 and e^-0.2 differ in the second decimal
        {10, 5, 3},     // compounds step by step
        {200, 200, 2},  // 1 - drag dt would be -3: the body would fly back faster
    };
    const float dt = 0.02f;
    for (const Case& c : cases) {
        PhysicsHarness h(dt);
        auto& ball = h.Sphere({0, 10, 0});
        auto& body = PhysicsHarness::Body(ball);
        body.useGravity = false;
        body.drag = c.drag;
        body.angularDrag = c.angularDrag;
        body.SetVelocity({5, 0, 0});
        body.SetAngularVelocity({0, 3, 0});
        h.Steps(c.steps);
        const float v = 5 / std::pow(1 + c.drag * dt, static_cast<float>(c.steps));
        const float w = 3 / std::pow(1 + c.angularDrag * dt, static_cast<float>(c.steps));
        EXPECT_NEAR(body.velocity().x, v, 1e-4f) << "drag " << c.drag;
        EXPECT_NEAR(body.angularVelocity().y, w, 1e-4f) << "angular drag " << c.angularDrag;
    }
}

TEST(BodyTest, MovingTheTransformTeleportsTheBody) {
    PhysicsHarness h;
    auto& ball = h.Sphere({0, 10, 0});
    auto& body = PhysicsHarness::Body(ball);
    body.useGravity = false;
    h.Steps(2);
    ball.transform().SetPosition({7, 1, 2});
    h.Steps(1);
    EXPECT_NEAR(body.position().x, 7.0f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 1e-5f);
    body.MovePosition({-3, 0, 0});
    EXPECT_EQ(ball.transform().position(), Vec3(-3, 0, 0));
    EXPECT_EQ(body.position(), Vec3(-3, 0, 0));
}

TEST(BodyTest, ContinuousDetectionStopsAFastBodyAtAThinWall) {
    for (bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "continuous" : "discrete");
        PhysicsHarness h;
        h.StaticBox("wall", {0, 0, 10}, {10, 10, 0.05f});
        auto& ball = h.Sphere({0, 0, 0}, 0.2f);
        auto& body = PhysicsHarness::Body(ball);
        body.useGravity = false;
        body.continuousDetection = continuous;
        auto& rec = ball.AddComponent<eng::test::EventRecorder>();
        body.SetVelocity({0, 0, 100});  // 2 m a step
        h.Simulate(0.3);
        if (continuous) {
            EXPECT_LT(ball.transform().position().z, 10.0f);
            EXPECT_EQ(rec.begins, 1) << "and the hit is reported";
            EXPECT_NEAR(rec.lastBegin.relativeVelocity.z, -100.0f, 1.0f);
        } else {
            EXPECT_GT(ball.transform().position().z, 10.0f) << "tunnels through";
        }
    }
}

TEST(BodyTest, StepsAtTheEngineStepRate) {
    for (float step : {0.02f, 0.01f}) {
        PhysicsHarness h(step);
        auto& ball = h.Sphere({0, 0, 0});
        h.Simulate(1);
        EXPECT_EQ(h.steps(), static_cast<uint64_t>(std::lround(1 / step)));
        EXPECT_NEAR(PhysicsHarness::Body(ball).velocity().y, -9.81f, 1e-3f);
    }
}

namespace {
// Boxes tumbling onto a floor and onto each other, twice: the same inputs give the same bits.
std::vector<float> RunPile() {
    PhysicsHarness h;
    h.Floor();
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 6; ++i) {
        auto& b = h.Box({0.3f * i, 1.0f + 1.1f * i, 0.2f * (i % 2)});
        b.transform().SetEulerAngles({10.0f * i, 20.0f * i, 0});
        boxes.push_back(&b);
    }
    h.Simulate(3);
    std::vector<float> state;
    for (SceneObject* b : boxes) {
        Vec3 p = b->transform().position();
        Quat q = b->transform().rotation();
        state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return state;
}
}  // namespace

TEST(BodyTest, SameInputsGiveTheSameResults) {
    std::vector<float> a = RunPile(), b = RunPile();
    EXPECT_EQ(a, b);
}
