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
