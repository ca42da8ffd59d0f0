// The lap on the race screen: "圈 1/2" beside the place on a loop, the last lap announced as it
// begins, nothing on a one-run track; and the pause panel's End asking a minute a lap.
#include <gtest/gtest.h>

#include "support/RaceFixture.h"

TEST(LapCounterTest, ALoopShowsItsLapAndAnnouncesTheLastOne) {
    {
        RaceFixture f;
        f.Start(2);
        f.run.RunFrames(2);
        EXPECT_EQ(f.engine.Find("LapBox"), nullptr) << "an open track is one run: no lap shown";
    }
    RaceFixture f;
    f.Start(1);
    f.run.RunFrames(2);
    auto text = [&] { return f.Find("LapText").GetComponent<eng::Text>()->text; };
    EXPECT_EQ(text(), "圈 1/2");
    EXPECT_EQ(f.engine.Find("LastLapNotice"), nullptr);
    eng::SceneObject& player = *f.race().player;
    Torvane::RouteProgress& p = f.progress(player);
    const float line = p.route->finishProgress() - p.route->length;
    f.DriveAlongRoute(player, p.progress, line + 8);
    EXPECT_EQ(text(), "圈 2/2");
    EXPECT_NE(f.engine.Find("LastLapNotice"), nullptr) << "the last lap is announced";
    f.run.RunSeconds(3);
    EXPECT_EQ(f.engine.Find("LastLapNotice"), nullptr) << "and the notice goes again";
}

TEST(LapCounterTest, EndAsksAMinuteForEveryLap) {
    RaceFixture f;
    f.Start(1);
    GameplayController& race = f.race();
    ASSERT_EQ(f.progress(*race.player).route->laps, 2);
    EXPECT_FLOAT_EQ(race.EndRewardSeconds(), 2 * race.rules.endRewardSeconds);
    Torvane::RouteProgress& p = f.progress(*race.player);
    p.bestProgress = 0.6f * p.route->finishProgress();
    race.timePassed = race.rules.endRewardSeconds + 10;  // a minute and more: one lap's worth
    EXPECT_EQ(race.WhyEndPaysNothing(), GameplayController::EndBlock::TooSoon);
    race.Pause();
    EXPECT_EQ(f.Find("EndHint").GetComponent<eng::Text>()->text, "比赛满 2 分钟后结束才有奖励");
    race.Resume();
    race.timePassed = race.EndRewardSeconds() + 1;
    EXPECT_EQ(race.WhyEndPaysNothing(), GameplayController::EndBlock::None);
}
