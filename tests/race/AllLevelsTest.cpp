#include <gtest/gtest.h>

#include "control/RaceRoute.h"
#include "support/RaceFixture.h"

namespace {

// Runs `check` on a race of every level and of the free-mode arena, each with its own seed.
void OnEveryTrack(bool autopilot, const std::function<void(RaceFixture&, Torvane::RaceRoute&)>& check) {
    for (int level = 0; level <= content::kLevelCount; ++level) {
        SCOPED_TRACE(level == 0 ? std::string("free mode") : "level " + std::to_string(level));
        RaceFixture f(autopilot, /*seed=*/static_cast<uint64_t>(level + 1));
        f.Start(level == 0 ? 1 : level, level == 0 ? 1 : 2);
        auto* route = f.engine.FindObjectOfType<Torvane::RaceRoute>();
        ASSERT_NE(route, nullptr);
        check(f, *route);
    }
}

}  // namespace

// Every level and the free-mode arena loads, the autopilot finishes it, and so does every
// computer kart (none gets stuck for good).
TEST(AllLevelsTest, EveryoneFinishesEveryTrack) {
    OnEveryTrack(true, [](RaceFixture& f, Torvane::RaceRoute& route) {
        size_t karts = f.engine.FindObjectsOfType<Torvane::Kart>().size();
        bool playerDone = false;
        f.run.RunUntil(
            [&] {
                // Keep the race running after the player's result so the others can finish.
                if (f.race().winPaid() || f.race().failedPanel->activeSelf()) playerDone = true;
                f.race().ispause = false;
                return route.finishes.size() == karts;
            },
            300);
        EXPECT_TRUE(playerDone);
        EXPECT_EQ(route.finishes.size(), karts) << "finished: " << route.finishes.size() << " of " << karts;
        for (Torvane::Kart* k : f.engine.FindObjectsOfType<Torvane::Kart>()) {
            EXPECT_TRUE(eng::math::IsFinite(k->transform().position())) << k->name();
        }
    });
}

// With the player standing still at the start, every computer kart of every level drives its
// route to the finish at race speed without turning back (one reversal at most: a bump in a
// crowd), and none is left far behind the winner.
TEST(AllLevelsTest, WithThePlayerIdleEveryComputerKartFinishes) {
    OnEveryTrack(false, [](RaceFixture& f, Torvane::RaceRoute& route) {
        std::vector<Torvane::RouteProgress*> field;
        for (auto* o : f.engine.FindAllWithTag("AiCar"))
            if (auto* p = o->GetComponent<Torvane::RouteProgress>()) field.push_back(p);
        ASSERT_FALSE(field.empty());
        f.run.RunUntil([&] { return route.finishes.size() == field.size(); }, 300);
        EXPECT_EQ(route.finishes.size(), field.size());
        const float winner = route.finishes.empty() ? 0 : route.finishes.front().time;
        for (const Torvane::RouteProgress* p : field) {
            EXPECT_TRUE(p->finished) << p->object().name();
            EXPECT_LE(p->reversals, 1) << p->object().name();
            if (p->finished) {
                EXPECT_LE(p->finishTime, winner * 1.8f) << p->object().name();
            }
        }
    });
}
