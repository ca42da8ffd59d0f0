// The wheels' visible models and spin.
#include <gtest/gtest.h>

#include "KartHarness.h"

namespace kart_test {
namespace {

using namespace Torvane;

TEST(WheelTest, VisibleWheelsSitOnTheGroundAndSpinWithTheKart) {
    KartHarness h;
    h.CreateFloor(0, 800);
    auto k = h.AddKart(Vec3(0, 0.7f, -300));
    h.Settle(1);
    for (KartWheel* w : k.wheels) {
        // Contact about 0.64 below the wheel; the model's centre sits one radius above it.
        EXPECT_NEAR(w->visualWheel->localPosition().y, -(w->contactDistance - w->radius), 0.01f);
        EXPECT_NEAR(w->visualWheel->position().y, w->radius, 0.02f);
        // The model's local z axis is its axle: along the kart's right (left wheels mirrored).
        const Vec3 axle = w->visualWheel->rotation() * Vec3(0, 0, 1);
        EXPECT_NEAR(axle.x, static_cast<float>(w->flippedSideFactor), 1e-3f);
    }
    k.body->SetVelocity(Vec3(0, 0, 10));
    k.driver->accel = 0.34f;  // about holds 10 units/s
    h.Simulate(0.5f);
    for (KartWheel* w : k.wheels) {
        // v / (2 pi r) x 100 pi: 50 v / r degrees per second, mirrored on the left.
        EXPECT_NEAR(w->rotationRate,
                    50 * w->localVel.z / w->radius * static_cast<float>(w->flippedSideFactor), 1.0f);
        EXPECT_GE(w->rotAngle, 0.0f);
        EXPECT_LT(w->rotAngle, 360.0f);
    }
    // Airborne, the wheels extend toward full travel.
    k.body->MovePosition(Vec3(0, 30, -200));
    h.Simulate(0.5f);
    for (KartWheel* w : k.wheels) {
        EXPECT_FALSE(w->grounded);
        EXPECT_NEAR(w->extendDistance, w->suspensionDistance, 0.01f);
        EXPECT_NEAR(w->visualWheel->localPosition().y, -(w->suspensionDistance - w->radius), 0.01f);
    }
}

}  // namespace
}  // namespace kart_test
