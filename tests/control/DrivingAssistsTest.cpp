/*
 * Checks the driving assists as plain values, then their trip through a settings store. The drift
 * and steering tests run tables of cases through one call each, with the case's name printed on
 * failure. The storage test loads from an empty store, saves a changed set and loads it again
 * through the same engine.
 */
#include <gtest/gtest.h>

#include "control/DrivingAssists.h"
#include "platform/store/MemoryStore.h"

using Torvane::DrivingAssists;

// Starting takes more speed than holding: at full lock, speed 10 does not begin a drift, yet 8
// keeps one going and 5 ends it.
TEST(DrivingAssists, EasyDriftStartsFromHardSteeringAtSpeedAndHoldsLower) {
    const DrivingAssists on{.easyDrift = true};
    const struct {
        const char* what;
        DrivingAssists assists;
        float steer, speed;
        bool drifting, expected;
    } cases[] = {
        {"off", {}, 1, 20, false, false},
        {"hard right at speed", on, 1, 20, false, true},
        {"hard left at speed", on, -1, 20, false, true},
        {"half a turn", on, 0.5f, 20, false, false},
        {"too slow to start", on, 1, 10, false, false},
        {"slower, but already drifting", on, 1, 8, true, true},
        {"too slow to hold", on, 1, 5, true, false},
        {"steering let go", on, 0, 20, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.assists.EasyDrift(c.steer, c.speed, c.drifting), c.expected) << c.what;
}

TEST(DrivingAssists, SteeringAssistNudgesAwayFromANearWallALittle) {
    const DrivingAssists on{.steeringAssist = true};
    const struct {
        const char* what;
        DrivingAssists assists;
        // A distance of -1 means no wall on that side.
        float steer, left, right, expected;
    } cases[] = {
        {"off", {}, 0, 1, -1, 0},
        {"no wall", on, 0.2f, -1, -1, 0.2f},
        {"wall close on the left: steer right", on, 0, 1, -1, 0.28f},
        {"wall close on the right: steer left", on, 0, -1, 1, -0.28f},
        {"a wall at the edge of reach hardly counts", on, 0, 5, -1, 0},
        {"both sides alike: straight on", on, 0.5f, 2, 2, 0.5f},
        {"never past full lock", on, 1, 0, -1, 1},
    };
    // The 5 is the reach: a wall at 1 turns steer 0 into 0.28, one at 5 adds nothing.
    for (const auto& c : cases)
        EXPECT_NEAR(c.assists.AssistSteer(c.steer, c.left, c.right, 5), c.expected, 1e-5) << c.what;
}

TEST(DrivingAssists, StoredChoicesComeBackAndAutoAccelerateCountsAsChosen) {
    eng::Engine engine;
    // The cast holds because the store installed here is a MemoryStore; it must be in place before
    // the first Load.
    auto& store = static_cast<eng::MemoryStore&>(
        engine.Install<eng::SettingsStore>(std::make_unique<eng::MemoryStore>()));
    const DrivingAssists fresh = DrivingAssists::Load(engine);
    EXPECT_FALSE(fresh.autoAccelerate);  // the desktop has a keyboard
    EXPECT_FALSE(fresh.autoAccelerateChosen);
    // autoAccelerateChosen stays false here, so finding it true after loading shows that it
    // follows from the stored choice.
    DrivingAssists chosen{
        .autoAccelerate = true, .easyDrift = true, .leftHanded = true, .largeButtons = true};
    ASSERT_TRUE(chosen.Save(engine));
    const DrivingAssists back = DrivingAssists::Load(engine);
    EXPECT_TRUE(back.autoAccelerate && back.autoAccelerateChosen && back.easyDrift && back.leftHanded &&
                back.largeButtons);
    EXPECT_FALSE(back.steeringAssist);
    // Four choices are on, yet five entries exist: Save writes more than those switched on.
    EXPECT_EQ(store.size(), 5u);
}
