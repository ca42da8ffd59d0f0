// The race screen's account of how the player is doing: place, progress strip, speed, the
// wrong-way warning, the respawn notice and the result lines, read from the labels a player sees.
#include <gtest/gtest.h>

#include "content/scenes/RaceStandings.h"
#include "control/KartRespawner.h"
#include "support/RaceFixture.h"

namespace {

using content::Runner;

// RankField reorders the vector in place, so each case keeps a copy in the old order and names the
// expected places as indices into it. In these cases -1 marks a kart still racing, and finish
// orders count up from 0 for the first kart over the line.
TEST(RaceStandingsTest, RankingPutsFinishersFirstThenTheFurthestAndKeepsTies) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, int>> field;  // progress, finish order, in the last ranking's order
        std::vector<int> expected;                 // indices into `field`, first place first
    };
    // In the third case the kart at 905 crossed second and the one at 901 first, so index 1 leads
    // index 0 although it has less progress; the unfinished kart at 10 comes after both.
    const Case cases[] = {
        {"by progress, furthest first", {{10, -1}, {50, -1}, {30, -1}}, {1, 2, 0}},
        {"a finisher ahead of a kart further along", {{900, -1}, {880, 0}}, {1, 0}},
        {"finishers in the order they crossed", {{905, 1}, {901, 0}, {10, -1}}, {1, 0, 2}},
        {"equal progress keeps the last order", {{20, -1}, {20, -1}, {25, -1}}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Runner> field;
        for (auto [progress, order] : c.field) field.push_back({{}, progress, order, {}});
        std::vector<Runner> original = field;
        content::RankField(field);
        // The loop below indexes the expected list by place, so a size mismatch has to stop the
        // test here.
        ASSERT_EQ(field.size(), c.expected.size());
        for (size_t i = 0; i < field.size(); ++i) {
            const Runner& want = original[static_cast<size_t>(c.expected[i])];
            EXPECT_EQ(field[i].progress, want.progress) << "place " << i + 1;
            EXPECT_EQ(field[i].finishOrder, want.finishOrder) << "place " << i + 1;
        }
    }
}

// One string goes through every call and is compared whole, so each formatter has to replace the
// old text, not append to it.
TEST(RaceStandingsTest, LinesReadAsAPlayerExpects) {
    std::string s;
    content::FormatPlace(s, 2, 5);
    EXPECT_EQ(s, "第 2 名 / 5");
    content::FormatPlace(s, 12, 12);
    EXPECT_EQ(s, "第 12 名 / 12");
    // Rounding to tenths has to carry into the minutes: 59.96 becomes 60.0 and reads 1:00.0, not
    // 0:60.0. 605.25 lies exactly between two tenths and goes up to 10:05.3. A negative time reads
    // as zero.
    const std::pair<float, const char*> times[] = {
        {0, "0:00.0"}, {83.44f, "1:23.4"}, {59.96f, "1:00.0"}, {605.25f, "10:05.3"}, {-1, "0:00.0"}};
    for (auto [seconds, text] : times) {
        content::FormatRaceTime(s, seconds);
        EXPECT_EQ(s, text) << seconds;
    }
    content::FormatSpeed(s, 87);
    EXPECT_EQ(s, "87 km/h");
}

// Level 1 with four computer karts on a grid behind the spawn.
struct StandingsRace : RaceFixture {
    StandingsRace() : RaceFixture(content::RaceSceneOptions{.presentation = false, .computerKarts = 4}, 1) {}
    std::string Text(const std::string& name) { return Find(name).GetComponent<eng::Text>()->text; }
    // The marker's place is its left anchor, a fraction of the strip's width: 0 at the start, 1 at
    // the finish.
    float MarkerAt() { return Find("PlayerMarker").GetComponent<eng::UiRect>()->anchorMin.x; }
};

TEST(RaceStandingsTest, PassingTheFieldTakesThePlayerFromLastToFirst) {
    StandingsRace f;
    f.Start(1);
    eng::SceneObject& player = *f.race().player;
    // Back behind the grid.
    f.progress(player).ResetTo(-12);
    // The tracked progress and the kart's position are set separately, so both must be put at -12
    // to agree.
    player.transform().SetPosition(f.RoutePoint(player, -12));
    f.run.RunFrames(2);
    EXPECT_EQ(f.Text("PlaceText"), "第 5 名 / 5");
    // Progress is negative behind the start line, yet the marker stops at the strip's left end.
    EXPECT_FLOAT_EQ(f.MarkerAt(), 0);
    f.DriveAlongRoute(player, -12, 60);
    f.run.RunFrames(2);
    EXPECT_EQ(f.Text("PlaceText"), "第 1 名 / 5");
    const float finish = f.progress(player).route->finishProgress();
    EXPECT_NEAR(f.MarkerAt(), f.progress(player).progress / finish, 1e-4f);
    EXPECT_GT(f.MarkerAt(), 0.0f);
    // Every other kart has its own mark on the strip.
    int marks = 0;
    // Each comparison adds 0 or 1, which counts the direct children with that name.
    for (eng::Transform* t : f.Find("ProgressStrip").transform().children()) marks += t->name() == "KartMark";
    EXPECT_EQ(marks, 4);
}

TEST(RaceStandingsTest, SpeedFollowsTheKartInKilometresPerHour) {
    StandingsRace f;
    f.Start(1);
    EXPECT_EQ(f.Text("SpeedText"), "0 km/h");
    Torvane::InputManager::controls(f.engine).accelInput = 1;
    f.run.RunSeconds(5);
    // Metres per second times 3.6 gives km/h, so 10 m/s reads 36. The lower bound after this keeps
    // a kart that never moved from passing.
    const int kmh = static_cast<int>(std::lround(f.player().velMag * 3.6f));
    EXPECT_GT(kmh, 30);
    EXPECT_EQ(f.Text("SpeedText"), std::to_string(kmh) + " km/h");
}

TEST(RaceStandingsTest, ReversingAlongTheRouteWarnsAfterAMomentAndDrivingOnClearsIt) {
    StandingsRace f;
    f.Start(1);
    f.run.RunSeconds(4);
    auto& controls = Torvane::InputManager::controls(f.engine);
    auto shown = [&] { return f.Find("HudPanel").transform().Find("WrongWay")->object().activeSelf(); };
    EXPECT_FALSE(shown());
    controls.brakeInput = 1;
    f.run.RunSeconds(0.8);
    EXPECT_FALSE(shown()) << "a short reverse is no wrong way";
    // The brake stays held, so this makes 3.8 seconds of it in all.
    f.run.RunSeconds(3);
    EXPECT_TRUE(shown());
    controls.brakeInput = 0;
    controls.accelInput = 1;
    f.run.RunSeconds(3);
    EXPECT_FALSE(shown());
}

TEST(RaceStandingsTest, APutBackKartShowsANoticeForAFewSeconds) {
    StandingsRace f;
    f.Start(1);
    auto shown = [&] { return f.Find("HudPanel").transform().Find("RespawnNotice")->object().activeSelf(); };
    f.run.RunSeconds(1);
    EXPECT_FALSE(shown());
    // Calling the respawner directly avoids having to drive the kart off the road. The checks
    // after it bracket the notice: still up about a second later, gone after about two and a half.
    f.race().player->GetComponent<Torvane::KartRespawner>()->Respawn();
    f.run.RunFrames(1);
    EXPECT_TRUE(shown());
    f.run.RunSeconds(1);
    EXPECT_TRUE(shown());
    f.run.RunSeconds(1.5);
    EXPECT_FALSE(shown());
}

TEST(RaceStandingsTest, ResultPanelsGiveThePlaceAndTheTime) {
    {
        SCOPED_TRACE("a win");
        StandingsRace f;
        f.Start(1);
        // These six seconds put a floor under the finish time checked at the end of the block.
        f.run.RunSeconds(6);
        f.FinishRace(*f.race().player);
        // The win panel opens after a delay, whereas the fail panel in the next block is already
        // up two frames after the finish.
        f.run.RunSeconds(2.5);
        ASSERT_TRUE(f.race().completePanel->activeSelf());
        std::string time;
        content::FormatRaceTime(time, f.progress(*f.race().player).finishTime);
        EXPECT_EQ(f.Text("CompletePlace"), "第 1 名 / 5");
        EXPECT_EQ(f.Text("CompleteTime"), "用时 " + time);
        EXPECT_GT(f.progress(*f.race().player).finishTime, 6.0f);
    }
    {
        SCOPED_TRACE("beaten by a computer kart");
        StandingsRace f;
        f.Start(1);
        f.run.RunSeconds(6);
        eng::SceneObject* rival = nullptr;
        for (Torvane::RouteProgress* p : f.engine.FindObjectsOfType<Torvane::RouteProgress>())
            if (&p->object() != f.race().player.get()) rival = &p->object();
        ASSERT_NE(rival, nullptr);
        // The rival must cross first to take first place. The other three karts have not finished,
        // so they rank behind the player, who is second of five.
        f.FinishRace(*rival);
        f.FinishRace(*f.race().player);
        f.run.RunFrames(2);
        ASSERT_TRUE(f.race().failedPanel->activeSelf());
        EXPECT_EQ(f.Text("FailedPlace"), "第 2 名 / 5");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: any time under a minute passes.
        EXPECT_EQ(f.Text("FailedTime").rfind("用时 0:", 0), 0u) << f.Text("FailedTime");
    }
    {
        SCOPED_TRACE("free mode ended early: how far round, and the clock");
        StandingsRace f;
        f.Start(1, 1);
        eng::SceneObject& player = *f.race().player;
        const float lap = f.progress(player).route->finishProgress();
        f.DriveAlongRoute(player, 0, lap * 0.25f);
        // Ending the race here means the player never crosses the line, so the panel shows a
        // percentage instead of a place, and its time comes from the race clock, not from a finish
        // time.
        f.race().gameFail();
        f.run.RunSeconds(2.5);
        ASSERT_TRUE(f.race().failedPanel->activeSelf());
        const int percent = static_cast<int>(std::lround(f.progress(player).progress / lap * 100));
        // The drive need not stop exactly at a quarter of the way, hence the two points of slack;
        // the label itself must match the computed percentage exactly.
        EXPECT_NEAR(percent, 25, 2);
        EXPECT_EQ(f.Text("FailedPlace"), "进度 " + std::to_string(percent) + "%");
        std::string time;
        content::FormatRaceTime(time, f.race().timePassed);
        EXPECT_EQ(f.Text("FailedTime"), "用时 " + time);
    }
}

}  // namespace
