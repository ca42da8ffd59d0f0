#include <gtest/gtest.h>

#include "control/RaceRoute.h"
#include "support/RaceFixture.h"

// Every level and the free-mode arena loads, the autopilot finishes it, and so does every
// computer kart (none gets stuck for good).
TEST(AllLevelsTest, EveryoneFinishesEveryTrack) {
    for (int level = 0; level <= content::kLevelCount; ++level) {
        SCOPED_TRACE(level == 0 ? std::string("free mode") : "level " + std::to_string(level));
        RaceFixture f(/*autopilot=*/true, /*seed=*/static_cast<uint64_t>(level + 1));
        f.Start(level == 0 ? 1 : level, level == 0 ? 1 : 2);
        auto* route = f.engine.FindObjectOfType<Torvane::RaceRoute>();
        ASSERT_NE(route, nullptr);
        size_t karts = f.engine.FindObjectsOfType<Torvane::Kart>().size();
        bool playerDone = false;
        f.run.RunUntil(
            [&] {
                // Keep the race running after the player's result so the others can finish.
                if (f.race().winPaid() || f.race().failedPanel->activeSelf()) playerDone = true;
                f.race().ispause = false;
                return route->finishes.size() == karts;
            },
            300);
        EXPECT_TRUE(playerDone);
        EXPECT_EQ(route->finishes.size(), karts) << "finished: " << route->finishes.size() << " of " << karts;
        for (Torvane::Kart* k : f.engine.FindObjectsOfType<Torvane::Kart>()) {
            EXPECT_TRUE(eng::math::IsFinite(k->transform().position())) << k->name();
        }
    }
}
