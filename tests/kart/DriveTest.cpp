// The drive step: throttle, brake, coasting, burnout, steering, grip, slopes and falling.
#include <gtest/gtest.h>

#include "KartHarness.h"
#include "kart/GroundSurface.h"

namespace kart_test {
namespace {

using namespace Torvane;
constexpr float kDt = KartHarness::kStep;

// A settled kart on a big floor, velocity zeroed exactly.
struct Driving {
    KartHarness h;
    TestKart k;
    explicit Driving(const std::function<void(StandardKart&)>& configure = {}) {
        h.CreateFloor(0, 800);
        k = h.AddKart(Vec3(0, 0.7f, 0), 0, configure);
        h.Settle(1);
        k.body->SetVelocity(Vec3(0.0f));
    }
};

TEST(DriveTest, FirstThrottleStepUsesAccelerationFactorOneThenTheTuning) {
    Driving d([](StandardKart& s) { s.kart->acceleration = 2; });
    d.k.kart->SetAccel(1);
    d.k.driver->accel = 1;
    d.h.Steps(1);
    // From standstill IntSign(0) differs from IntSign(30): a = 1, so dv = 30 dt.
    const float v1 = d.k.velocity().z;
    EXPECT_NEAR(v1, 30 * kDt, 0.01f);
    d.h.Steps(1);
    EXPECT_NEAR(d.k.velocity().z - v1, (30 - v1) * 2 * kDt, 0.01f);
    d.h.Simulate(8);
    EXPECT_NEAR(d.k.kart->localVel.z, 30.0f, 0.3f);
    EXPECT_FLOAT_EQ(d.k.kart->targetInput, 1);
}

TEST(DriveTest, AGroundSurfaceScalesTheTopSpeed) {
    // Full throttle on a floor whose surface has a speed factor: the kart settles at that share of
    // maxSpeed (grass and sand slow a kart that leaves the road).
    for (float speed : {1.0f, 0.5f}) {
        SCOPED_TRACE(speed);
        KartHarness h;
        auto surface = std::make_shared<GroundSurfacePreset>();
        surface->speed = speed;
        h.CreateFloor(0, 800).AddComponent<GroundSurface>().props = surface;
        TestKart k = h.AddKart(Vec3(0, 0.7f, -300));
        h.Settle(1);
        k.driver->accel = 1;
        h.Simulate(10);
        EXPECT_NEAR(k.kart->localVel.z, k.kart->maxSpeed * speed, 0.5f);
    }
}

TEST(DriveTest, BrakingWhileRollingForwardReversesToMaxReverseSpeed) {
    Driving d;
    d.k.body->SetVelocity(Vec3(0, 0, 10));
    d.k.kart->SetBrake(1);
    d.k.driver->brake = 1;
    d.h.Steps(1);
    // Target -10, a = 1 (directions differ), b = brakeForce 1.5.
    EXPECT_NEAR(d.k.velocity().z, 10 - 20 * 1.5f * kDt, 0.01f);
    EXPECT_FLOAT_EQ(d.k.kart->targetInput, -1);
    d.h.Simulate(6);
    EXPECT_NEAR(d.k.kart->localVel.z, -10.0f, 0.2f);
}

TEST(DriveTest, CoastingSlowsAndTheAutomaticStopHolds) {
    Driving d;
    d.k.body->SetVelocity(Vec3(0, 0, 10));
    d.h.Steps(1);
    // c = coastingFriction 0.5 and b = brakeForce (Sign(0) = +1 matches Sign(10) so b = 1).
    EXPECT_NEAR(d.k.velocity().z, 10 - 10 * 0.5f * kDt, 0.01f);
    d.h.Simulate(12);
    EXPECT_LT(eng::math::Magnitude(d.k.velocity()), 0.05f);
}

TEST(DriveTest, BurnoutStartsAndEndsWithHysteresis) {
    struct Case {
        bool running;
        float speed;
        bool after;
    } cases[] = {
        {false, 4.85f, true},   // below limit - 0.1: starts
        {false, 4.95f, false},  // inside the band: does not start
        {true, 5.05f, true},    // inside the band: keeps running
        {true, 5.15f, false},   // above limit + 0.1: ends
    };
    for (const Case& c : cases) {
        Driving d;
        d.k.kart->burnout = c.running;
        d.k.body->SetVelocity(Vec3(0, 0, c.speed));
        d.k.kart->SetAccel(1);
        d.k.kart->SetBrake(1);
        d.h.Steps(1);
        EXPECT_EQ(d.k.kart->burnout, c.after) << c.speed;
    }
    // Both pedals at standstill: the kart creeps forward, steering on the raw stick. The drive
    // toward burnoutSpeed 1 is coasting-weak (targetInput is 0) and meets the automatic stop, so
    // it settles where 0.5 (1 - v) = v.
    Driving d;
    d.k.driver->accel = 1;
    d.k.driver->brake = 1;
    d.k.driver->steer = 1;
    d.h.Simulate(3);
    EXPECT_TRUE(d.k.kart->burnout);
    EXPECT_GT(d.k.kart->localVel.z, 0.2f);  // (turning in place costs a little of it)
    EXPECT_LT(d.k.kart->localVel.z, 1.0f / 3 + 0.02f);
    EXPECT_GT(d.k.kart->targetTurnSpeed, 0.5f);
    d.h.Steps(1);
    EXPECT_TRUE(d.k.wheels[2]->sliding);  // driven rear wheel spins in place
    EXPECT_FALSE(d.k.wheels[0]->sliding);
}

TEST(DriveTest, SteeringFadesAtStandstillAndReversesBackwards) {
    Driving still;
    still.k.driver->steer = 1;
    still.h.Simulate(1);
    EXPECT_NEAR(still.k.forward().x, 0.0f, 1e-3f);

    Driving forward;
    forward.k.body->SetVelocity(Vec3(0, 0, 8));
    forward.k.driver->accel = 0.3f;
    forward.k.driver->steer = 1;
    forward.h.Simulate(0.3f);
    EXPECT_GT(forward.k.forward().x, 0.1f);  // right

    Driving backward;
    backward.k.body->SetVelocity(Vec3(0, 0, -8));
    backward.k.driver->brake = 0.3f;
    backward.k.driver->steer = 1;
    backward.h.Simulate(0.3f);
    EXPECT_LT(backward.k.forward().x, -0.1f);  // nose swings left when reversing
}

TEST(DriveTest, SidewaysGripNeverExceedsNinetyPercent) {
    Driving d;
    d.k.body->SetVelocity(Vec3(5, 0, 0));
    d.h.Steps(1);
    // grip 0.9 x sidewaysFriction 10 x 5 units/s.
    EXPECT_NEAR(d.k.velocity().x, 5 - 0.9f * 10 * 5 * kDt, 0.01f);
}

TEST(DriveTest, SlopeFactorWeakensTheDriveOnlyOnSteepClimbs) {
    struct Case {
        float degrees;
        float factor;
    } cases[] = {{0, 1}, {20, 1}, {60, 0.5f + 1 - std::sin(60 * eng::math::kDeg2Rad)}};
    for (const Case& c : cases) {
        KartHarness h;
        const float a = c.degrees * eng::math::kDeg2Rad;
        h.CreateRamp(-10, c.degrees, 30);
        // On the slope, 10 m up from its foot, with only the drive force acting.
        const Vec3 normal(0, std::cos(a), -std::sin(a));
        const Vec3 onSlope(0, std::sin(a) * 10, -10 + std::cos(a) * 10);
        auto k = h.AddKart(onSlope + normal * 0.6f, 0, [&](StandardKart& s) {
            s.body->useGravity = false;
            s.kart->gravityAdd = 0;
            s.kart->springForce = 0;
            s.kart->groundStickForce = 0;
            s.rotator->SetLocalRotation(eng::math::Euler(-c.degrees, 0, 0));
        });
        k.kart->SetAccel(1);
        h.Steps(1);
        ASSERT_TRUE(k.kart->grounded) << c.degrees;
        EXPECT_NEAR(eng::math::Dot(k.velocity(), k.forward()), 30 * kDt * c.factor, 0.01f) << c.degrees;
    }
}

TEST(DriveTest, InTheAirSteeringUsesAirSteerUnlessJustHopped) {
    struct Case {
        bool hopped;
        float turn;
    } cases[] = {{false, 0.5f}, {true, 1.0f}};
    for (const Case& c : cases) {
        KartHarness h;
        h.CreateFloor();
        // Above the wheels' reach but within the corners' reach.
        auto k = h.AddKart(Vec3(0, 1.5f, 0), 0, [](StandardKart& s) {
            s.kart->cornerCastDistance = 2;
            s.body->useGravity = false;
            s.kart->gravityAdd = 0;
        });
        k.kart->jumped = c.hopped;
        k.kart->SetSteer(1);
        h.Steps(1);
        ASSERT_TRUE(k.kart->airGrounded);
        // steerRate x 100 x dt = 2 clamps the blend to 1: the turn speed is the target at once.
        EXPECT_NEAR(k.kart->targetTurnSpeed, c.turn, 1e-4f) << c.hopped;
    }
}

TEST(DriveTest, FallsFasterThanMaxFallSpeedArePushedBack) {
    KartHarness h;
    auto k = h.AddKart(Vec3(0, 100, 0));
    k.body->SetVelocity(Vec3(0, -50, 0));
    h.Steps(1);
    // Gravity 9.81 + gravityAdd 10 down, (50 - 30) up.
    EXPECT_NEAR(k.velocity().y, -50 + (20 - 10 - 9.81f) * kDt, 0.01f);
}

TEST(DriveTest, BrakeCancelsBoostAndOptionallyDrift) {
    struct Case {
        float brake;
        bool cancelsDrift;
        bool reserveLeft, driftLeft;
    } cases[] = {
        {0.1f, true, true, true},    // not above 0.1: nothing
        {0.2f, false, false, true},  // empties the reserve; drift stays by default
        {0.2f, true, false, false},  // brakeCancelsDrift ends it too
    };
    for (const Case& c : cases) {
        Driving d([&](StandardKart& s) { s.kart->brakeCancelsDrift = c.cancelsDrift; });
        d.k.body->SetVelocity(Vec3(0, 0, 15));
        d.h.Steps(1);
        d.k.kart->boostReserve = 1;
        d.k.kart->drifting = true;
        d.k.kart->driftDir = 1;
        d.k.driver->drift = true;  // the button is held, or the frame update ends the drift
        d.k.kart->SetBrake(c.brake);
        d.h.Steps(1);
        EXPECT_EQ(d.k.kart->boostReserve > 0, c.reserveLeft) << c.brake << c.cancelsDrift;
        EXPECT_EQ(d.k.kart->driftDir != 0, c.driftLeft) << c.brake << c.cancelsDrift;
    }
}

TEST(DriveTest, LandingEventsAreAtLeastAFifthOfASecondApart) {
    KartHarness h;
    h.CreateFloor();
    auto k = h.AddKart(Vec3(0, 3, 0));
    h.Simulate(1);
    ASSERT_EQ(*k.lands, 1);
    // Lifted just out of reach, it is back on the ground within about 0.1 s.
    auto lift = [&] {
        k.body->MovePosition(Vec3(0, 1.1f, 0));
        k.body->SetVelocity(Vec3(0.0f));
        h.Steps(1);
        ASSERT_FALSE(k.kart->grounded);
        for (int i = 0; i < 9 && !k.kart->grounded; ++i) h.Steps(1);
        ASSERT_TRUE(k.kart->grounded);
    };
    lift();
    EXPECT_EQ(*k.lands, 2);
    lift();  // within 0.2 s of the last landing event: none
    EXPECT_EQ(*k.lands, 2);
    h.Simulate(0.3f);
    lift();
    EXPECT_EQ(*k.lands, 3);
}

TEST(DriveTest, InactiveKartIgnoresItsDriver) {
    Driving d;
    d.k.kart->active = false;
    d.k.driver->accel = 1;
    d.k.driver->steer = -1;
    d.k.driver->drift = true;
    d.h.Simulate(0.5f);
    EXPECT_EQ(d.k.kart->accelInput, 0);
    EXPECT_EQ(d.k.kart->steerInput, 0);
    EXPECT_FALSE(d.k.kart->driftButton);
    EXPECT_LT(eng::math::Magnitude(d.k.velocity()), 0.05f);
}

}  // namespace
}  // namespace kart_test
