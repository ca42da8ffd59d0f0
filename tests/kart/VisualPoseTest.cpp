// The visible model's pose and the visual steering.
#include <gtest/gtest.h>

#include "KartHarness.h"

namespace kart_test {
namespace {

using namespace Torvane;

TEST(VisualPoseTest, AtRestTheHolderReturnsToIdentity) {
    KartHarness h;
    h.CreateFloor();
    auto k = h.AddKart();
    k.visualHolder->SetLocalRotation(eng::math::Euler(10, 20, 5));
    k.visualHolder->SetLocalPosition(Vec3(0.2f, 0.3f, 0));
    h.Settle(3);
    EXPECT_NEAR(k.kart->sideTilt, 0, 1e-5f);
    EXPECT_NEAR(k.kart->forwardTilt, 0, 1e-5f);
    EXPECT_EQ(k.kart->targetForward, Vec3(0, 0, 1));
    EXPECT_LT(eng::math::Angle(k.visualHolder->localRotation() * Vec3(0, 0, 1), Vec3(0, 0, 1)), 0.05f);
    EXPECT_LT(eng::math::Angle(k.visualHolder->localRotation() * Vec3(0, 1, 0), Vec3(0, 1, 0)), 0.05f);
    EXPECT_LT(eng::math::Magnitude(k.visualHolder->localPosition()), 1e-3f);
}

TEST(VisualPoseTest, StandingStillTheVisualSteeringFollowsTheStickFully) {
    KartHarness h;
    h.CreateFloor();
    auto k = h.AddKart();
    k.driver->steer = 1;
    h.Simulate(1);
    EXPECT_NEAR(k.kart->GetVisualSteer(), 1, 1e-3f);
    // The front wheels turn their models; the rear ones do not.
    EXPECT_GT(eng::math::Magnitude(k.wheels[0]->steerAngle), 0.4f);
    EXPECT_EQ(k.wheels[2]->steerAngle, Vec3(0.0f));
}

TEST(VisualPoseTest, DriftingRightWithTheStickCentredAnglesTheModel) {
    RollingKart r;
    ASSERT_TRUE(r.StartDrift(1));
    auto& k = r.k;
    auto& h = r.h;
    k.driver->steer = 0;
    h.Simulate(1.5f);
    // a = 0.5 x Lerp(0.5, 1.5, 0.5) = 0.5 rad; the wheels counter-steer to -1.
    EXPECT_NEAR(k.kart->targetForward.x, std::sin(0.5f), 1e-4f);
    EXPECT_NEAR(k.kart->targetForward.z, std::cos(0.5f), 1e-4f);
    EXPECT_NEAR(k.kart->visualSteer, -1, 1e-3f);
    const Vec3 modelForward = k.visualHolder->localRotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(std::atan2(modelForward.x, modelForward.z), 0.5f, 0.01f);
    EXPECT_TRUE(k.kart->IsWheelSliding());
}

TEST(VisualPoseTest, BoostAboveOneLiftsTheNose) {
    KartHarness h;
    h.CreateFloor();
    auto k = h.AddKart(Vec3(0, 0.7f, 0), 0, [](StandardKart& s) { s.kart->boostBurnRate = 0; });
    h.Settle(0.5f);
    k.kart->boostReserve = 1.5f;
    h.Simulate(1);
    // Clamp01(1.5 - 1) x boostWheelie 0.5.
    EXPECT_FLOAT_EQ(k.kart->forwardTilt, 0.25f);
    EXPECT_FLOAT_EQ(k.kart->targetForward.y, 0.25f);
    const Vec3 modelForward = k.visualHolder->localRotation() * Vec3(0, 0, 1);
    EXPECT_GT(modelForward.y, 0.2f);
    // Nose up pivots about the rear wheels: raised and shifted back.
    EXPECT_GT(k.visualHolder->localPosition().y, 0.2f);
    EXPECT_LT(k.visualHolder->localPosition().z, -0.2f);
}

TEST(VisualPoseTest, TurnTiltRollsTheModelIntoTheTurn) {
    RollingKart r([](StandardKart& s) { s.kart->turnTiltAmount = 10; });
    auto& k = r.k;
    auto& h = r.h;
    k.driver->steer = 1;
    h.Simulate(1);
    // Full tilt at 20 units/s: turn speed x 10 degrees; the holder rolls by -sideTilt about its forward.
    EXPECT_NEAR(k.kart->sideTilt, k.kart->targetTurnSpeed * 10, 0.3f);
    const Vec3 modelRight = k.visualHolder->localRotation() * Vec3(1, 0, 0);
    EXPECT_LT(modelRight.y, -0.05f);
}

}  // namespace
}  // namespace kart_test
