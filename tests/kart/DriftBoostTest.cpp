// Hops, drifts, the three boost rules and boost pads.
#include <gtest/gtest.h>

#include <vector>

#include "KartHarness.h"
#include "kart/BoostPad.h"

namespace kart_test {
namespace {

using namespace Torvane;

TEST(DriftTest, DriftTakesItsDirectionAfterTheHopAndSwingsOut) {
    RollingKart r;
    r.k.driver->steer = -1;
    r.k.driver->drift = true;
    r.h.Steps(1);
    EXPECT_TRUE(r.k.kart->jumped);
    EXPECT_FLOAT_EQ(r.k.kart->jumpTime, r.k.kart->jumpDuration);
    EXPECT_TRUE(r.k.kart->drifting);
    EXPECT_EQ(r.k.kart->driftDir, 0);  // waits for the hop to end
    EXPECT_EQ(*r.k.jumps, 1);
    ASSERT_TRUE(r.StartDrift(-1));
    EXPECT_EQ(r.k.kart->driftDir, -1);
    EXPECT_GT(r.k.kart->driftSwingTime, 0.4f);
    // The kart turns into the drift even with the stick pushed the other way.
    r.k.driver->steer = 1;
    r.h.Simulate(0.5f);
    EXPECT_LT(r.k.kart->targetTurnSpeed, 0);
    EXPECT_EQ(*r.k.jumps, 1);  // holding the button does not hop again
}

TEST(DriftTest, TheSwingPushesTheKartAwayFromTheDriftDirection) {
    // The same drift with and without the swing: the difference is the swing's alone, sideways
    // to where the kart was heading (world x here, the kart rolling along z).
    auto drift = [](int dir, bool swing) {
        RollingKart r([swing](StandardKart& s) {
            if (!swing) s.kart->driftSwingForce = 0;
        });
        EXPECT_TRUE(r.StartDrift(static_cast<float>(dir)));
        const float x = r.k.body->position().x;
        r.h.Simulate(r.k.kart->driftSwingDuration);
        return r.k.body->position().x - x;
    };
    for (int dir : {-1, 1}) {
        SCOPED_TRACE(dir);
        const float shift = drift(dir, true) - drift(dir, false);
        EXPECT_LT(shift * static_cast<float>(dir), -0.5f) << shift;  // out of the turn, over a metre
    }
}

TEST(DriftTest, HopPushesForItsDurationAndEndsOnLanding) {
    KartHarness h;
    h.CreateFloor();
    auto k = h.AddKart();
    h.Settle(1);
    k.driver->drift = true;
    h.Steps(1);
    ASSERT_TRUE(k.kart->jumped);
    EXPECT_FALSE(k.kart->leftGroundJump);
    // jumpTime counts down one step at a time; the push (jumpForce x jumpTime) fades with it.
    float previousVy = k.velocity().y;
    for (int i = 1; i <= 5; ++i) {
        h.Steps(1);
        EXPECT_NEAR(k.kart->jumpTime, std::max(0.0f, 0.1f - 0.02f * static_cast<float>(i)), 1e-5f) << i;
        if (i < 4) {
            EXPECT_GT(k.velocity().y, previousVy) << i;
        }
        previousVy = k.velocity().y;
    }
    h.Simulate(1);
    EXPECT_FALSE(k.kart->jumped);  // grounded with jumpTime 0 clears it
    EXPECT_EQ(*k.jumps, 1);
    // A new press hops again.
    k.driver->drift = false;
    h.Steps(1);
    k.driver->drift = true;
    h.Steps(1);
    EXPECT_EQ(*k.jumps, 2);
}

// Airborne with no gravity, only the hop pushes: jumpForce x the hop time left after each step's
// countdown, so the push fades to nothing over jumpDuration.
TEST(DriftTest, HopPushFadesWithTheHopTimeLeft) {
    struct Case {
        float jumpForce, jumpDuration;
        std::vector<float> gains;  // vertical speed added by each step after the press
    };
    const Case cases[] = {
        {100, 0.1f, {0.16f, 0.12f, 0.08f, 0.04f, 0, 0}},
        {50, 0.06f, {0.04f, 0.02f, 0, 0}},
    };
    for (const Case& c : cases) {
        KartHarness h;
        auto k = h.AddKart(Vec3(0, 10, 0), 0, [&](StandardKart& s) {
            s.body->useGravity = false;
            s.kart->gravityAdd = 0;
            s.kart->jumpForce = c.jumpForce;
            s.kart->jumpDuration = c.jumpDuration;
        });
        h.Steps(1);
        k.driver->drift = true;
        h.Steps(1);  // within airJumpTimeLimit of the start, so the press hops
        ASSERT_TRUE(k.kart->jumped);
        float vy = k.velocity().y;
        for (size_t i = 0; i < c.gains.size(); ++i) {
            h.Steps(1);
            EXPECT_NEAR(k.velocity().y - vy, c.gains[i], 1e-4f)
                << "jumpForce " << c.jumpForce << ", step " << i;
            vy = k.velocity().y;
        }
    }
}

TEST(DriftTest, CentredStickGivesADriftWithoutDirection) {
    RollingKart r;
    r.k.driver->drift = true;
    r.h.Simulate(1);
    EXPECT_TRUE(r.k.kart->drifting);
    EXPECT_EQ(r.k.kart->driftDir, 0);
    EXPECT_EQ(r.k.kart->boostTime, 0);
    EXPECT_EQ(r.k.kart->driftSwingTime, 0);
    EXPECT_NEAR(r.k.kart->targetTurnSpeed, 0, 1e-4f);
    // Steering now does not give it a direction: that needs a new press.
    r.k.driver->steer = 1;
    r.h.Simulate(0.2f);
    EXPECT_EQ(r.k.kart->driftDir, 0);
    r.k.driver->drift = false;
    r.h.Steps(1);
    EXPECT_FALSE(r.k.kart->drifting);
    ASSERT_TRUE(r.StartDrift(1));
}

TEST(DriftTest, HopIsAllowedOnlyWithinTheAirTimeGrace) {
    struct Case {
        int airSteps;
        bool hops;
    } cases[] = {{3, true}, {6, false}};  // airJumpTimeLimit 0.1 s
    for (const Case& c : cases) {
        KartHarness h;
        auto k = h.AddKart(Vec3(0, 50, 0));
        h.Steps(c.airSteps);
        k.driver->drift = true;
        h.Steps(1);
        EXPECT_EQ(k.kart->jumped, c.hops) << c.airSteps;
        EXPECT_EQ(*k.jumps, c.hops ? 1 : 0);
        EXPECT_EQ(k.kart->GetJumpedAirTime() > 0, c.hops);
    }
}

TEST(DriftTest, LandingAfterAHopGrantsAirTimeAsBoost) {
    struct Case {
        bool hop;
        float height;                                 // m above the floor
    } cases[] = {{true, 4}, {false, 4}, {true, 60}};  // from 60 m the air time passes airLandBoost
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        KartHarness h;
        h.CreateFloor();
        auto k = h.AddKart(Vec3(0, c.height, 0));
        h.Steps(1);
        k.driver->drift = c.hop;
        float jumpedAir = 0;
        for (int i = 0; i < 500 && !k.kart->grounded; ++i) {
            jumpedAir = k.kart->GetJumpedAirTime();
            if (!c.hop) {
                EXPECT_EQ(jumpedAir, 0);  // rolled off, no hop
            }
            h.Steps(1);
        }
        ASSERT_TRUE(k.kart->grounded);
        if (c.hop) {
            EXPECT_GT(jumpedAir, 0.4f);
            // boostPower x min(airLandBoost, airTime), less the landing step's own drain.
            const float granted = std::min(k.kart->airLandBoost, jumpedAir) * k.kart->boostPower;
            EXPECT_NEAR(k.kart->boostReserve, granted - KartHarness::kStep, 1e-4f);
            if (c.height > 10) {
                EXPECT_GT(jumpedAir, k.kart->airLandBoost + 0.2f);
            }
            EXPECT_EQ(*k.boostStarts, 1);
            EXPECT_FALSE(k.kart->jumped);
            EXPECT_EQ(k.kart->GetJumpedAirTime(), 0);
        } else {
            EXPECT_EQ(k.kart->boostReserve, 0);
            EXPECT_EQ(*k.boostStarts, 0);
        }
        h.Simulate(0.3f);
        EXPECT_EQ(*k.lands, 1);
    }
}

TEST(DriftAutoTest, TwoAndAHalfSecondsGiveTwoLevelsGrantedOnRelease) {
    RollingKart r;
    ASSERT_TRUE(r.StartDrift(1));
    r.h.Simulate(2.5f);
    EXPECT_EQ(r.k.kart->boostCount, 2);
    EXPECT_TRUE(r.k.kart->IsBoostReady());
    EXPECT_EQ(*r.k.boostStarts, 0);
    const float speed = r.k.kart->localVel.z;
    r.k.driver->drift = false;
    r.h.Steps(1);
    EXPECT_FALSE(r.k.kart->drifting);
    EXPECT_FLOAT_EQ(r.k.kart->boostReserve, 2);
    EXPECT_EQ(r.k.kart->boostCount, 0);
    EXPECT_EQ(*r.k.boostStarts, 1);
    r.h.Steps(2);
    // The velocity change of 2 (one per level) plus the boosted drive.
    EXPECT_GT(r.k.kart->localVel.z - speed, 2.0f);
    r.h.Steps(1);
    EXPECT_EQ(*r.k.boostStarts, 1);  // released button, nothing charged: no more events
}

TEST(DriftAutoTest, ChargeCapsAtMaxBoosts) {
    RollingKart r;
    ASSERT_TRUE(r.StartDrift(1));
    r.h.Simulate(1.5f);
    EXPECT_NEAR(r.k.kart->GetBoostValue(), 0.5f, 0.05f);  // halfway to the next level
    r.h.Simulate(8.5f);
    EXPECT_EQ(r.k.kart->boostCount, 3);
    EXPECT_EQ(r.k.kart->GetBoostValue(), 1);
}

TEST(DriftAutoTest, SlowingBelowMinDriftSpeedStillGrantsTheCharge) {
    RollingKart r;
    ASSERT_TRUE(r.StartDrift(1));
    r.h.Simulate(1.2f);
    ASSERT_EQ(r.k.kart->boostCount, 1);
    r.k.driver->accel = 0;
    r.k.body->SetVelocity(r.k.forward() * 2.0f);
    r.h.Steps(1);  // the frame ends the drift, the charge stays
    EXPECT_FALSE(r.k.kart->drifting);
    EXPECT_EQ(r.k.kart->boostCount, 1);
    r.h.Steps(1);  // the physics step turns it into a boost
    EXPECT_EQ(r.k.kart->boostCount, 0);
    EXPECT_EQ(*r.k.boostStarts, 1);
    EXPECT_NEAR(r.k.kart->boostReserve, 1.0f, 0.03f);
}

TEST(DriftManualTest, GoodPressesGrantByChainPositionEarlyAndLateOnesFail) {
    auto manual = [](StandardKart& s) { s.kart->boostType = KartBoostType::DriftManual; };
    {
        RollingKart r(manual);
        ASSERT_TRUE(r.StartDrift(1));
        // The charge reaches 0.6 in the press frame's physics step.
        ASSERT_TRUE(r.StepUntil([&] { return r.k.kart->boostTime >= 0.58f - 1e-4f; }));
        r.TapBoost();
        EXPECT_EQ(r.k.kart->boostCount, 1);
        EXPECT_NEAR(r.k.kart->boostReserve, 0.6f, 0.025f);
        EXPECT_EQ(r.k.kart->boostTime, 0);
        EXPECT_EQ(*r.k.boostStarts, 1);
        ASSERT_TRUE(r.StepUntil([&] { return r.k.kart->boostTime >= 0.58f - 1e-4f; }));
        const float before = r.k.kart->boostReserve;
        r.TapBoost();
        EXPECT_EQ(r.k.kart->boostCount, 2);
        EXPECT_NEAR(r.k.kart->boostReserve - before, 1.2f - 0.02f, 0.05f);  // 0.6 x 2, less a step's drain
        EXPECT_EQ(*r.k.boostStarts, 2);
    }
    {
        RollingKart r(manual);
        ASSERT_TRUE(r.StartDrift(1));
        ASSERT_TRUE(r.StepUntil([&] { return r.k.kart->boostTime >= 0.28f - 1e-4f; }));
        r.TapBoost();  // at 0.3: too early
        EXPECT_EQ(*r.k.boostFails, 1);
        EXPECT_TRUE(r.k.kart->boostFailed);
        EXPECT_EQ(r.k.kart->boostCount, 0);
        r.h.Simulate(0.5f);
        EXPECT_EQ(r.k.kart->boostTime, 0);  // a failed chain stops charging
        EXPECT_EQ(r.k.kart->boostReserve, 0);
    }
    {
        RollingKart r(manual);
        ASSERT_TRUE(r.StartDrift(1));
        r.h.Simulate(1.2f);  // the charge overflows at 1
        EXPECT_EQ(*r.k.boostFails, 1);
        EXPECT_TRUE(r.k.kart->boostFailed);
        EXPECT_EQ(r.k.kart->boostTime, 0);
    }
}

TEST(DriftManualTest, AChainGrantsMaxBoostsGoodPressesAndNoMore) {
    RollingKart r([](StandardKart& s) { s.kart->boostType = KartBoostType::DriftManual; });
    const int presses = r.k.kart->maxBoosts;
    ASSERT_GT(presses, 1);
    ASSERT_TRUE(r.StartDrift(1));
    // Every press at a good charge, one more than the chain holds.
    for (int press = 0; press <= presses; ++press) {
        ASSERT_TRUE(
            r.StepUntil([&] { return r.k.kart->boostTime >= 0.58f - 1e-4f || r.k.kart->boostFailed; }));
        r.TapBoost();
        EXPECT_TRUE(r.k.kart->drifting);
    }
    EXPECT_EQ(*r.k.boostStarts, presses);
    r.h.Simulate(0.5f);
    EXPECT_EQ(r.k.kart->boostCount, 0);  // the chain is over until the drift ends
    EXPECT_EQ(r.k.kart->boostTime, 0);
}

TEST(ManualBoostTest, HoldingMovesTheTankIntoTheReserveUntilEmpty) {
    RollingKart r([](StandardKart& s) {
        s.kart->boostType = KartBoostType::Manual;
        s.kart->boostAmount = 2;
    });
    EXPECT_TRUE(r.k.kart->IsBoostReady());
    r.k.driver->boost = true;
    r.h.Steps(1);
    EXPECT_TRUE(r.k.kart->validBoost);
    EXPECT_EQ(*r.k.boostStarts, 1);
    r.h.Simulate(1);
    EXPECT_NEAR(r.k.kart->boostAmount, 1.0f, 0.03f);
    EXPECT_NEAR(r.k.kart->boostReserve, 1.0f, 0.03f);
    EXPECT_NEAR(r.k.kart->GetBoostValue(), 0.1f, 0.005f);
    r.h.Simulate(1.5f);  // the tank runs dry: the hold becomes invalid and the reserve drains
    EXPECT_EQ(r.k.kart->boostAmount, 0);
    EXPECT_FALSE(r.k.kart->validBoost);
    EXPECT_LT(r.k.kart->boostReserve, 1.6f);
    // Items and pads refill the tank, not the reserve; a new press is needed to use it.
    const float reserve = r.k.kart->boostReserve;
    r.k.kart->AddBoost(1);
    EXPECT_EQ(r.k.kart->boostAmount, 1);
    r.h.Steps(1);
    EXPECT_LT(r.k.kart->boostReserve, reserve);
    r.k.driver->boost = false;
    r.h.Steps(1);
    r.k.driver->boost = true;
    r.h.Simulate(0.5f);
    EXPECT_TRUE(r.k.kart->validBoost);
    EXPECT_NEAR(r.k.kart->boostAmount, 0.5f, 0.03f);
}

TEST(ManualBoostTest, DriftingRefillsTheTank) {
    RollingKart r([](StandardKart& s) {
        s.kart->boostType = KartBoostType::Manual;
        s.kart->boostAmount = 0;
    });
    ASSERT_TRUE(r.StartDrift(1));
    const float start = r.k.kart->boostAmount;
    r.h.Simulate(1);
    EXPECT_NEAR(r.k.kart->boostAmount - start, 1.0f, 0.03f);  // driftBoostAdd per second
    EXPECT_EQ(r.k.kart->boostReserve, 0);
}

TEST(BoostLimitsTest, CanBoostFalseAndReserveLimit) {
    KartHarness h;
    auto k = h.AddKart(Vec3(0, 50, 0), 0, [](StandardKart& s) { s.kart->boostReserveLimit = 1.5f; });
    k.kart->AddBoost(1);
    k.kart->AddBoost(1);
    EXPECT_EQ(k.kart->boostReserve, 1.5f);
    k.kart->canBoost = false;
    k.kart->EmptyBoostReserve();
    k.kart->AddBoost(1, 5);
    EXPECT_EQ(k.kart->boostReserve, 0);
    h.Steps(1);
    EXPECT_NEAR(k.velocity().z, 0, 1e-4f);  // no push either
}

TEST(BoostPadTest, NonContinuousPadFiresOncePerEntryAndInterval) {
    KartHarness h;
    h.CreateFloor();
    auto& pad = h.CreateBox(Vec3(0, 0.6f, 0), Vec3(3, 1.2f, 3));
    pad.GetComponent<eng::Collider>()->isTrigger = true;
    pad.AddComponent<BoostPad>();
    auto k = h.AddKart(Vec3(20, 0.7f, 0), 0, [](StandardKart& s) { s.kart->boostBurnRate = 0; });
    h.Settle(0.5f);
    auto place = [&](float x) {
        k.body->MovePosition(Vec3(x, 0.645f, 0));
        k.body->SetVelocity(Vec3(0.0f));
    };
    place(0);
    h.Steps(3);
    EXPECT_EQ(*k.boostStarts, 1);
    EXPECT_FLOAT_EQ(k.kart->boostReserve, 1);
    EXPECT_TRUE(k.kart->boostPadUsed);
    place(20);  // leave and come back within delayInterval
    h.Steps(2);
    EXPECT_FALSE(k.kart->boostPadUsed);
    place(0);
    h.Steps(3);
    EXPECT_EQ(*k.boostStarts, 1);
    place(20);
    h.Simulate(1);
    place(0);
    h.Steps(3);
    EXPECT_EQ(*k.boostStarts, 2);
    EXPECT_FLOAT_EQ(k.kart->boostReserve, 2);
}

TEST(BoostPadTest, ContinuousPadAddsItsAmountPerSecond) {
    KartHarness h;
    h.CreateFloor();
    auto& pad = h.CreateBox(Vec3(0, 0.6f, 0), Vec3(60, 1.2f, 60));
    pad.GetComponent<eng::Collider>()->isTrigger = true;
    pad.AddComponent<BoostPad>().continuous = true;
    auto k = h.AddKart(Vec3(0, 0.7f, 0), 0, [](StandardKart& s) { s.kart->boostBurnRate = 0; });
    h.Settle(0.2f);
    const float before = k.kart->boostReserve;
    h.Simulate(1);
    EXPECT_EQ(*k.boostStarts, 1);
    EXPECT_NEAR(k.kart->boostReserve - before, 1.0f, 0.03f);
}

}  // namespace
}  // namespace kart_test
