#include <gtest/gtest.h>

#include "support/RaceFixture.h"

// Only a kart that has driven its route can end the race at the finish. On the loops (and the
// free-mode arena) the finish stands just behind the start, so reversing over it, or jumping to
// it across the middle, used to win in seconds.
TEST(FinishRulesTest, OnlyDrivingTheRouteToTheLineGivesAResult) {
    enum class How { Reverse, Jump, Lap };
    struct Case {
        const char* name;
        int level, mode;
        How how;
        bool result;
    };
    for (const Case& c : {Case{"reversing over the line of a loop", 1, 2, How::Reverse, false},
                          Case{"reversing over the line in free mode", 1, 1, How::Reverse, false},
                          Case{"jumping halfway round a loop", 3, 2, How::Jump, false},
                          Case{"jumping halfway along an open track", 2, 2, How::Jump, false},
                          Case{"cutting across the free-mode arena", 1, 1, How::Jump, false},
                          Case{"a whole lap of a loop", 1, 2, How::Lap, true},
                          Case{"a whole lap in free mode", 1, 1, How::Lap, true},
                          Case{"the whole of an open track", 2, 2, How::Lap, true}}) {
        SCOPED_TRACE(c.name);
        RaceFixture f;
        f.Start(c.level, c.mode);
        eng::SceneObject& player = *f.race().player;
        Torvane::RouteProgress& p = f.progress(player);
        const float finish = p.route->finishProgress();
        const eng::Transform& line = f.Find("Finish").transform();
        switch (c.how) {
            case How::Reverse:
                Torvane::InputManager::controls(f.engine).brakeInput = 1;
                f.run.RunSeconds(8);
                Torvane::InputManager::controls(f.engine).brakeInput = 0;
                // It did cross the line backwards.
                EXPECT_LT(eng::math::Dot(player.transform().position() - line.position(), line.forward()),
                          -2);
                break;
            case How::Jump:  // to halfway round, then on along the route to the line
                f.DriveAlongRoute(player, finish * 0.5f, finish + 10);
                break;
            case How::Lap:
                f.DriveAlongRoute(player, p.progress, finish + 10);
                break;
        }
        f.run.RunFrames(2);
        const bool result = f.race().winPaid() || f.race().failedPanel->activeSelf();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(p.finished, c.result);
        if (c.result) {
            EXPECT_GT(p.finishTime, 0.0f);
        }
    }
}

// A loop races its laps: the line crossed at the end of the first lap starts the second (once,
// and driving back over it takes nothing away), respawns go to the lap's own checkpoints, and
// only the last crossing finishes. An open track stays one run.
TEST(FinishRulesTest, ALoopIsRacedLapByLapAndOnlyTheLastCrossingFinishes) {
    {
        RaceFixture f;
        f.Start(2);
        EXPECT_EQ(f.progress(*f.race().player).route->laps, 1);
    }
    RaceFixture f;
    f.Start(1);
    eng::SceneObject& player = *f.race().player;
    Torvane::RouteProgress& p = f.progress(player);
    const Torvane::RaceRoute& route = *p.route;
    ASSERT_EQ(route.laps, 2);
    ASSERT_TRUE(route.closed);
    EXPECT_NEAR(route.finishProgress(), route.length * 2 - 4 - 16, 20) << "two laps, less the grid";
    std::vector<int> started;
    p.lapStarted.AddListener([&](int lap) { started.push_back(lap); });
    const float line = route.finishProgress() - route.length;
    EXPECT_EQ(p.lap, 1);

    f.DriveAlongRoute(player, p.progress, line + 12);
    EXPECT_EQ(p.lap, 2);
    EXPECT_FALSE(p.finished);
    EXPECT_FALSE(f.race().winPaid() || f.race().failedPanel->activeSelf());
    // Back over the line and forward again: still the second lap, announced once.
    f.DriveAlongRoute(player, line - 6, line + 80);
    EXPECT_EQ(started, std::vector<int>{2});
    ASSERT_GE(p.lastCheckpoint, 0);
    EXPECT_GT(route.checkpoints[static_cast<size_t>(p.lastCheckpoint)], line)
        << "the second lap's checkpoints are the first lap's, a lap further on";
    EXPECT_EQ(route.checkpoints.size() % 2, 0u);

    f.DriveAlongRoute(player, line + 80, route.finishProgress() + 10);
    f.run.RunFrames(2);
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(p.lap, 2);
    EXPECT_EQ(started, std::vector<int>{2});
    EXPECT_TRUE(f.race().winPaid() || f.race().failedPanel->activeSelf());
}
