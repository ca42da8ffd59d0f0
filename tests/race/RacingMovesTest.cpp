// The start boost and the slipstream: when each gives boost, to the player and to the computer
// drivers alike.
#include <gtest/gtest.h>

#include "control/RacingMoves.h"
#include "support/RaceFixture.h"

namespace {

std::vector<eng::SceneObject*> Computers(RaceFixture& f) {
    std::vector<eng::SceneObject*> out;
    for (eng::SceneObject* o : f.engine.FindAllWithTag("AiCar"))
        if (o->GetComponent<Torvane::Kart>()) out.push_back(o);  // the rotator carries the tag too
    return out;
}

}  // namespace

// Throttle given just after the controls appear earns the boost; late, or held through the
// countdown, earns none.
TEST(RacingMovesTest, TheStartBoostRewardsThrottleJustAfterTheStart) {
    struct Case {
        const char* name;
        float pressAfter;  // s after the start; negative: held from before it
        bool earned;
    };
    const Case cases[] = {
        {"at once", 0.05f, true},
        {"within the window", 0.3f, true},
        {"too late", 0.7f, false},
        {"held through the countdown", -1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceFixture f;
        f.Start(2);
        auto& throttle = Torvane::InputManager::controls(f.engine).accelInput;
        auto* boost = f.race().player->GetComponent<Torvane::StartBoost>();
        ASSERT_NE(boost, nullptr);
        if (c.pressAfter < 0) {
            f.run.RunUntil([&] { return f.engine.time().sinceLevelLoad() > 4 + c.pressAfter; }, 10);
            throttle = 1;
        }
        f.RunPastCountdown();
        const float start = f.engine.time().sinceLevelLoad();
        if (c.pressAfter >= 0) {
            f.run.RunUntil([&] { return f.engine.time().sinceLevelLoad() >= start + c.pressAfter; }, 5);
            throttle = 1;
        }
        f.run.RunFrames(3);
        EXPECT_EQ(boost->earned, c.earned);
        EXPECT_EQ(boost->early, c.pressAfter < 0);
        if (c.earned) {
            EXPECT_GT(f.player().boostReserve, 0.5f);
        }
        throttle = 0;
    }
}

// A computer driver's start is timed or not by the draw; a timed one boosts as it is released.
TEST(RacingMovesTest, ComputerDriversTimeTheirStartsByTheirShare) {
    int timed = 0, starts = 0;
    for (uint64_t seed : {1u, 2u, 3u}) {
        RaceFixture f(false, seed);
        f.prefs().difficulty = Difficulty::Hard;
        f.Start(3);
        f.run.RunSeconds(7);  // released at 5 s
        for (eng::SceneObject* o : Computers(f)) {
            const auto& b = *o->GetComponent<Torvane::StartBoost>();
            EXPECT_TRUE(b.started) << o->name();
            EXPECT_EQ(b.earned, b.timed) << o->name();
            timed += b.timed;
            ++starts;
        }
    }
    // Hard times most of its starts, yet not every one.
    EXPECT_GT(timed, starts / 2);
    EXPECT_LT(timed, starts);
}

TEST(RacingMovesTest, TheWakeIsCloseBehindOnTheSameLine) {
    Torvane::Slipstream s;
    s.range = 12;
    s.width = 1.8f;
    const eng::Vec3 north{0, 0, 1}, south{0, 0, -1}, east{1, 0, 0};
    struct Case {
        const char* name;
        eng::Vec3 other, otherForward;
        bool wake;
    };
    const Case cases[] = {
        {"five metres ahead", {0, 0, 5}, north, true},
        {"ahead and a metre aside", {1, 0, 8}, north, true},
        {"beyond the range", {0, 0, 14}, north, false},
        {"alongside", {0, 0, 0.5f}, north, false},
        {"behind", {0, 0, -5}, north, false},
        {"in the next lane", {3, 0, 6}, north, false},
        {"coming the other way", {0, 0, 6}, south, false},
        {"crossing", {0, 0, 6}, east, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.InWakeOf({0, 0, 0}, north, c.other, c.otherForward), c.wake) << c.name;
}

// In a race of five the field runs in each other's wake often enough that slipstreams fill, and a
// full one hands its kart boost.
TEST(RacingMovesTest, SlipstreamsFillInARaceAndGiveBoost) {
    RaceFixture f(true, 2);
    f.Start(5);
    int boosts = 0;
    bool wake = false;
    f.run.RunUntil(
        [&] {
            for (auto* s : f.engine.FindObjectsOfType<Torvane::Slipstream>()) wake |= s->inWake;
            return f.race().winPaid() || f.race().failedPanel->activeSelf();
        },
        150);
    for (auto* s : f.engine.FindObjectsOfType<Torvane::Slipstream>()) boosts += s->boosts;
    EXPECT_TRUE(wake);
    EXPECT_GT(boosts, 0);
}
