// The race screen's account of how the player is doing: place, progress strip, speed, the
// wrong-way warning, the respawn notice and the result lines, read from the labels a player sees.
#include <gtest/gtest.h>

#include "content/scenes/RaceData.h"
#include "control/KartIdentity.h"
#include "control/KartRespawner.h"
#include "platform/store/SettingsStore.h"
#include "progress/BestTimes.h"
#include "progress/RacePlan.h"
#include "screens/RaceMinimap.h"
#include "screens/RaceStandings.h"
#include "support/FlakyStore.h"
#include "support/RaceFixture.h"

namespace {

using screens::Runner;

// Ranks bare runners with no scene behind them. Each case gives the field in its last order and,
// in `expected`, the index each place should come from. Case two shows the rule: the kart at 880
// has finish order 0, the one at 900 has -1 for not finished, so index 1 comes first although it
// is 20 behind.
TEST(RaceStandingsTest, RankingPutsFinishersFirstThenTheFurthestAndKeepsTies) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, int>> field;  // progress, finish order, in the last ranking's order
        std::vector<int> expected;                 // indices into `field`, first place first
    };
    const Case cases[] = {
        {"by progress, furthest first", {{10, -1}, {50, -1}, {30, -1}}, {1, 2, 0}},
        {"a finisher ahead of a kart further along", {{900, -1}, {880, 0}}, {1, 0}},
        {"finishers in the order they crossed", {{905, 1}, {901, 0}, {10, -1}}, {1, 0, 2}},
        {"equal progress keeps the last order", {{20, -1}, {20, -1}, {25, -1}}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Runner> field;
        // The kart is left empty: these runners carry only progress and finish order, so the
        // ranking has to work from those two.
        for (auto [progress, order] : c.field) field.push_back({{}, progress, order, {}});
        // RankField reorders the vector in place, while the expected indices refer to the order
        // before it, so a copy is kept to look them up in.
        std::vector<Runner> original = field;
        screens::RankField(field);
        // The loop below indexes `expected` by place, so a field that changed size must stop the
        // case here.
        ASSERT_EQ(field.size(), c.expected.size());
        for (size_t i = 0; i < field.size(); ++i) {
            const Runner& want = original[static_cast<size_t>(c.expected[i])];
            EXPECT_EQ(field[i].progress, want.progress) << "place " << i + 1;
            EXPECT_EQ(field[i].finishOrder, want.finishOrder) << "place " << i + 1;
        }
    }
}

// One string is passed to every formatter in turn, so each has to replace what the last one left
// rather than add to it.
TEST(RaceStandingsTest, LinesReadAsAPlayerExpects) {
    std::string s;
    screens::FormatPlace(s, 2, 5);
    EXPECT_EQ(s, "第 2 名 / 5");
    screens::FormatPlace(s, 12, 12);
    EXPECT_EQ(s, "第 12 名 / 12");
    screens::FormatOrdinal(s, 3);
    EXPECT_EQ(s, "第3名");
    // The odd ones are rounding and the floor. 59.996 s rounds to 60.00 and must carry into the
    // minute, giving 1:00.00 and not 0:60.00; 605.25 s is ten minutes and 5.25 s, with the seconds
    // padded to two digits; a negative time reads as zero.
    const std::pair<float, const char*> times[] = {
        {0, "0:00.00"}, {83.44f, "1:23.44"}, {59.996f, "1:00.00"}, {605.25f, "10:05.25"}, {-1, "0:00.00"}};
    for (auto [seconds, text] : times) {
        screens::FormatRaceTime(s, seconds);
        EXPECT_EQ(s, text) << seconds;
    }
    screens::FormatSpeed(s, 87);
    EXPECT_EQ(s, "87 km/h");
}

// A label's lines.
std::vector<std::string> SplitLines(const std::string& text) {
    // Starts with one empty line, so a text with n line breaks gives n + 1 lines: an empty text is
    // one empty line, and a break at the end adds an empty last one.
    std::vector<std::string> out(1);
    for (char ch : text) {
        if (ch == '\n')
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

// Level 1 with four computer karts on a grid behind the spawn.
struct StandingsRace : RaceFixture {
    // Four computer karts and the player make a field of five, which is the total the place labels
    // below are checked against.
    StandingsRace() : RaceFixture(content::RaceSceneOptions{.presentation = false, .computerKarts = 4}, 1) {}
    std::string Text(const std::string& name) { return Find(name).GetComponent<eng::Text>()->text; }
    // The marker is placed by its anchor, so this is a fraction of the strip's width: 0 at the
    // start, 1 at the finish.
    float MarkerAt() { return Find("PlayerMarker").GetComponent<eng::UiRect>()->anchorMin.x; }
    eng::SettingsStore& store() { return engine.Service<eng::SettingsStore>(); }
    // The player is left out by comparing object addresses. The karts come in the order the engine
    // finds them, not in race order, so front() and back() in the tests below mean two different
    // karts and nothing about their places.
    std::vector<Torvane::RouteProgress*> Rivals() {
        std::vector<Torvane::RouteProgress*> out;
        for (Torvane::RouteProgress* p : engine.FindObjectsOfType<Torvane::RouteProgress>())
            if (&p->object() != race().player.get()) out.push_back(p);
        return out;
    }
    std::vector<std::string> Lines(const std::string& name) { return SplitLines(Text(name)); }
    // Goes through whole hundredths, as the stored records do, so the expected text is rounded in
    // the same way as the labels.
    std::string Hundredths(float seconds) { return best_times::Format(best_times::Hundredths(seconds)); }
};

TEST(RaceStandingsTest, PassingTheFieldTakesThePlayerFromLastToFirst) {
    StandingsRace f;
    f.Start(1);
    eng::SceneObject& player = *f.race().player;
    // Back behind the grid (its last row stands 12 m behind the spawn).
    f.progress(player).ResetTo(-16);
    // Progress and position are set separately, so both must go to -16; otherwise the kart would
    // stand in one place and be ranked by another.
    player.transform().SetPosition(f.RoutePoint(player, -16));
    f.run.RunFrames(2);
    EXPECT_EQ(f.Text("PlaceText"), "第5名");
    // The race order: the leader, then the three karts up to the player, last.
    EXPECT_EQ(f.Text("RaceOrderRow0Place"), "1");
    // Four rows for five karts with the player fifth: the leader, then places 3, 4 and 5. Place 2
    // is the one left out, so the second row reads 3.
    EXPECT_EQ(f.Text("RaceOrderRow1Place"), "3");
    EXPECT_EQ(f.Text("RaceOrderRow3Place"), "5");
    EXPECT_EQ(f.Text("RaceOrderRow3Name"), "你");
    // Progress is -16 here, behind the start, and the marker stays at the strip's beginning
    // instead of sliding off it.
    EXPECT_FLOAT_EQ(f.MarkerAt(), 0);
    f.DriveAlongRoute(player, -16, 60);
    f.run.RunFrames(2);
    EXPECT_EQ(f.Text("PlaceText"), "第1名");
    EXPECT_EQ(f.Text("RaceOrderRow0Name"), "你");
    // With the player leading, the rows are simply places 1 to 4, and the fifth kart is the one
    // not listed.
    EXPECT_EQ(f.Text("RaceOrderRow3Place"), "4");
    const float finish = f.progress(player).route->finishProgress();
    EXPECT_NEAR(f.MarkerAt(), f.progress(player).progress / finish, 1e-4f);
    EXPECT_GT(f.MarkerAt(), 0.0f);
    // Every other kart has its own mark on the strip.
    int marks = 0;
    // The marks all share one name, so they are counted among the strip's children instead of
    // being looked up singly.
    for (eng::Transform* t : f.Find("ProgressStrip").transform().children()) marks += t->name() == "KartMark";
    EXPECT_EQ(marks, 4);
}

// On the grid the place and the race order are the grid's: measured along the way the player
// faces, from the front row back (karts side by side in a row may come in either order).
TEST(RaceStandingsTest, OnTheGridThePlaceAndTheOrderAreTheGrids) {
    for (const bool cup : {false, true}) {
        SCOPED_TRACE(cup ? "a cup's first race" : "a level");
        RaceFixture f;
        // The cup must be set up before Start: it is given the prefs, and the next line reads the
        // level to start from them.
        if (cup) RacePlan::Of(f.engine).StartCup(f.prefs(), 1, content::LoadRaceData().cups.cups[0]);
        f.Start(cup ? f.prefs().currentLevel : 8);
        const eng::Transform& me = f.race().player->transform();
        const eng::Vec3 from = me.position(), ahead = me.forward();
        // Signed distance along the player's facing, from where the player first stood: a kart 4 m
        // ahead and 2 m to the side gives 4, one behind gives a negative number. The pose is taken
        // once, before any frames run, so both rounds below measure from the same point.
        auto along = [&](const Torvane::RouteProgress* p) {
            return glm::dot(p->transform().position() - from, ahead);
        };
        const auto& standings = *f.engine.FindObjectOfType<screens::RaceStandings>();
        for (int frames : {1, 120}) {  // at once, and with the countdown under way
            f.run.RunFrames(frames);
            int before = 0;
            // Half a metre of slack keeps a kart beside the player from counting as ahead. With
            // three karts clearly in front, `before` is 3 and the place must be 4.
            for (const Runner& r : standings.field()) before += r.number != 0 && along(r.kart.get()) > 0.5f;
            EXPECT_EQ(standings.place(), before + 1);
            EXPECT_EQ(f.Find("PlaceText").GetComponent<eng::Text>()->text,
                      "第" + std::to_string(before + 1) + "名");
            const auto& field = standings.field();
            // Only neighbours in the list are compared, with the same half metre of slack, so two
            // karts of one row pass whichever is listed first.
            for (size_t i = 1; i < field.size(); ++i)
                EXPECT_LE(along(field[i].kart.get()), along(field[i - 1].kart.get()) + 0.5f)
                    << field[i].kart->object().name() << " listed behind "
                    << field[i - 1].kart->object().name();
        }
    }
}

TEST(RaceStandingsTest, SpeedFollowsTheKartInKilometresPerHour) {
    StandingsRace f;
    f.Start(1);
    EXPECT_EQ(f.Text("SpeedText"), "0 km/h");
    Torvane::InputManager::controls(f.engine).accelInput = 1;
    f.run.RunSeconds(5);
    // velMag is in metres per second: 10 m/s is 36 km/h. The label shows a whole number, so the
    // expected value is rounded before it is compared.
    const int kmh = static_cast<int>(std::lround(f.player().velMag * 3.6f));
    // Shows that the kart really got going; a kart still standing would satisfy the label check
    // below with 0 km/h.
    EXPECT_GT(kmh, 30);
    EXPECT_EQ(f.Text("SpeedText"), std::to_string(kmh) + " km/h");
}

TEST(RaceStandingsTest, ReversingAlongTheRouteWarnsAfterAMomentAndDrivingOnClearsIt) {
    StandingsRace f;
    f.Start(1);
    f.run.RunSeconds(4);
    auto& controls = Torvane::InputManager::controls(f.engine);
    // Reached through its parent's transform because the warning has to be found while it is
    // hidden too; engine.Find gives null for an object that is not active.
    auto shown = [&] { return f.Find("HudPanel").transform().Find("WrongWay")->object().activeSelf(); };
    EXPECT_FALSE(shown());
    controls.brakeInput = 1;
    // The brake stays held from here on, so the warning is looked for twice in one reverse: still
    // absent after 0.8 s, present after 3.8 s.
    f.run.RunSeconds(0.8);
    EXPECT_FALSE(shown()) << "a short reverse is no wrong way";
    f.run.RunSeconds(3);
    EXPECT_TRUE(shown());
    // The brake is let go before the throttle goes down, so the kart stops reversing and moves
    // forward along the route, which is what takes the warning away.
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
    // Called directly, so the test does not depend on driving the kart off the road.
    f.race().player->GetComponent<Torvane::KartRespawner>()->Respawn();
    f.run.RunFrames(1);
    EXPECT_TRUE(shown());
    f.run.RunSeconds(1);
    EXPECT_TRUE(shown());
    // Brackets how long the notice stays: still up a second after the respawn, gone by two and a
    // half.
    f.run.RunSeconds(1.5);
    EXPECT_FALSE(shown());
}

TEST(RaceStandingsTest, ResultPanelsGiveThePlaceAndTheTime) {
    {
        SCOPED_TRACE("a win");
        StandingsRace f;
        f.Start(1);
        // These six seconds count towards the finish time, which is why the last check of this
        // block can ask for more than 6.
        f.run.RunSeconds(6);
        f.FinishRace(*f.race().player);
        f.run.RunSeconds(2.5);
        ASSERT_TRUE(f.race().completePanel->activeSelf());
        std::string time;
        screens::FormatRaceTime(time, f.progress(*f.race().player).finishTime);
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
        // Keeps the last rival found; any of the four will do, as it is driven over the line next.
        for (Torvane::RouteProgress* p : f.engine.FindObjectsOfType<Torvane::RouteProgress>())
            if (&p->object() != f.race().player.get()) rival = &p->object();
        ASSERT_NE(rival, nullptr);
        // The order of these two calls decides the result: the rival crosses first, so the player
        // is second and the fail panel opens.
        f.FinishRace(*rival);
        f.FinishRace(*f.race().player);
        f.run.RunFrames(2);
        ASSERT_TRUE(f.race().failedPanel->activeSelf());
        EXPECT_EQ(f.Text("FailedPlace"), "第 2 名 / 5");
        // rfind with position 0 can match only at the very start, so this checks the prefix: a
        // time under a minute. The digits after it are left open.
        EXPECT_EQ(f.Text("FailedTime").rfind("用时 0:", 0), 0u) << f.Text("FailedTime");
    }
    {
        SCOPED_TRACE("free mode ended early: how far round, and the clock");
        StandingsRace f;
        // The second argument picks free mode, where the race is ended by hand below.
        f.Start(1, 1);
        eng::SceneObject& player = *f.race().player;
        const float lap = f.progress(player).route->finishProgress();
        f.DriveAlongRoute(player, 0, lap * 0.25f);
        // Ends the race without a finish, so there is no place and no finish time to show. The
        // panel gives the share of the route driven and the race clock in their stead.
        f.race().gameFail();
        f.run.RunSeconds(2.5);
        ASSERT_TRUE(f.race().failedPanel->activeSelf());
        // The label is compared with the progress really reached, and that progress with the 25%
        // aimed for, two points either way, since the drive need not stop exactly on the mark.
        const int percent = static_cast<int>(std::lround(f.progress(player).progress / lap * 100));
        EXPECT_NEAR(percent, 25, 2);
        EXPECT_EQ(f.Text("FailedPlace"), "进度 " + std::to_string(percent) + "%");
        std::string time;
        screens::FormatRaceTime(time, f.race().timePassed);
        EXPECT_EQ(f.Text("FailedTime"), "用时 " + time);
    }
}

TEST(RaceStandingsTest, ResultPanelsListTheFieldInFinishingOrderWithTimes) {
    StandingsRace f;
    f.Start(1);
    f.run.RunSeconds(6);
    eng::SceneObject& player = *f.race().player;
    Torvane::RouteProgress& rival = *f.Rivals().front();
    Torvane::RouteProgress& third = *f.Rivals().back();
    f.FinishRace(rival.object());
    f.FinishRace(player);
    ASSERT_TRUE(f.race().failedPanel->activeSelf());
    // Two karts have finished, so index 2 is the first line without a time. It is read before the
    // third finish to show that the line changes afterwards.
    EXPECT_EQ(f.Lines("FailedOrderTimes")[2], "未完成");
    // The race runs on under the fail panel: a later finish joins the list.
    f.FinishRace(third.object());
    f.run.RunFrames(2);
    const std::vector<std::string> places = f.Lines("FailedOrderPlaces"), names = f.Lines("FailedOrderNames"),
                                   times = f.Lines("FailedOrderTimes");
    EXPECT_EQ(places, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    ASSERT_EQ(names.size(), 5u);
    // Each computer kart by its rival's name.
    std::vector<std::string> rivals;
    for (Torvane::RouteProgress* p : f.Rivals())
        rivals.push_back(p->GetComponent<Torvane::KartIdentity>()->label);
    // Sorted because the two unfinished karts may be listed in either order; only the set of names
    // can be compared.
    std::sort(rivals.begin(), rivals.end());
    EXPECT_EQ(names[0], rival.GetComponent<Torvane::KartIdentity>()->label);
    EXPECT_EQ(names[1], "你");
    // Three finishers in the order they crossed, then the two karts still out. Finishers come from
    // the fixture's own records, so the list has to agree with them to the hundredth.
    EXPECT_EQ(times, (std::vector<std::string>{f.Hundredths(rival.finishTime),
                                               f.Hundredths(f.progress(player).finishTime),
                                               f.Hundredths(third.finishTime), "未完成", "未完成"}));
    EXPECT_LT(rival.finishTime, f.progress(player).finishTime);
    // The band behind the player's line sits on the second line.
    const eng::Text& column = *f.Find("FailedOrderNames").GetComponent<eng::Text>();
    const eng::Rect band = f.Find("FailedOrderPlayer").GetComponent<eng::UiRect>()->ScreenRect();
    const eng::Rect lines = column.object().GetComponent<eng::UiRect>()->ScreenRect();
    // One line's height in screen pixels: the font size times the label's scale.
    const float line = column.fontSize * column.object().GetComponent<eng::UiRect>()->scale();
    // Screen y grows upwards, so lines are counted down from the top edge. With the top at 500 and
    // lines of 20, the second line runs from 480 down to 460.
    EXPECT_NEAR(band.max.y, lines.max.y - line, 0.5f);
    EXPECT_NEAR(band.min.y, lines.max.y - 2 * line, 0.5f);
    // Every computer kart once.
    std::vector<std::string> computers = {names[0], names[2], names[3], names[4]};
    std::sort(computers.begin(), computers.end());
    EXPECT_EQ(computers, rivals);
    // On a sorted list equal names stand side by side, so finding no such pair means all differ.
    // The comparison above would still pass if both lists held the same name twice.
    EXPECT_EQ(std::adjacent_find(rivals.begin(), rivals.end()), rivals.end()) << "no two of one name";
}

TEST(RaceStandingsTest, APlayerBelowTheListedKartsTakesItsLastLine) {
    // Nine computer karts and the player make ten, so last place is the 10 expected below.
    RaceFixture f(content::RaceSceneOptions{.presentation = false, .computerKarts = 9}, 1);
    f.Start(1);
    eng::SceneObject& player = *f.race().player;
    f.progress(player).ResetTo(-30);  // behind the whole grid
    player.transform().SetPosition(f.RoutePoint(player, -30));
    f.run.RunFrames(2);
    f.race().gameFail();
    f.run.RunSeconds(2.5);
    ASSERT_TRUE(f.race().failedPanel->activeSelf());
    auto lines = [&](const char* name) { return SplitLines(f.Find(name).GetComponent<eng::Text>()->text); };
    const auto places = lines("FailedOrderPlaces"), names = lines("FailedOrderNames");
    ASSERT_EQ(places.size(), static_cast<size_t>(screens::RaceStandings::kListedKarts));
    EXPECT_EQ(places.back(), "10");
    EXPECT_EQ(names.back(), "你");
    // The lines above the player's keep their normal places: with n lines they read 1 to n - 1,
    // and the last jumps to 10.
    EXPECT_EQ(places[places.size() - 2], std::to_string(screens::RaceStandings::kListedKarts - 1));
}

TEST(RaceStandingsTest, AFinishIsWeighedAgainstTheBestTimeOfItsLevelAndMode) {
    const std::string kKey = "BestTime2_1_normal_2L";  // level 1 is a loop of two laps
    struct Case {
        const char* name;
        int32_t stored;  // hundredths before the race; 0: none
        bool oneLap;     // stored under the key from before laps: a one-lap race's record
        bool finish;     // the player drives to the line; otherwise the race is ended
        bool record;
        bool refused = false;  // the save refuses the new record
    };
    // Level 1's two laps cannot be driven in less than 41.7 s (the route at the fastest vehicle's
    // boosted top speed); the player crosses the line after 46 s.
    const Case cases[] = {
        {"the first finish", 0, false, true, true},
        {"slower than the record", 4200, false, true, false},
        {"faster than the record", 359999, false, true, true},
        {"a damaged record", -40, false, true, true},
        {"a record no race could have set", 1, false, true, true},
        {"a record a little faster than the route allows", 4100, false, true, true},
        {"a one-lap record is another race's", 4200, true, true, true},
        {"no finish, no record", 0, false, false, false},
        {"no finish beside a record", 4200, false, false, false},
        {"a record the save refused", 359999, false, true, false, true},
    };
    // How the stored values fall around the limits: 4200 is 42.00 s, possible and better than a 46
    // s finish, so it stands. 4100 is 41.00 s, under the 41.7 s the route allows, so it counts as
    // no record and the finish replaces it. 359999 is 59:59.99, which the finish beats.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandingsRace f;
        eng::ScopedLogCapture quiet;
        auto flaky = std::make_unique<test::FlakyStore>();
        // The reference is taken before ownership moves to the engine. The store itself stays
        // where it is, so `save` can still make it fail later, as long as the fixture lives.
        test::FlakyStore& save = *flaky;
        f.engine.Install<eng::SettingsStore>(std::move(flaky));
        const std::string stored = c.oneLap ? "BestTime2_1" : kKey;
        // Nothing is written for 0, so the case starts with no key at all, and the checks below
        // then read it back as 0.
        if (c.stored != 0) f.store().SetInt(stored, c.stored);
        f.Start(1);
        // The player stands still for 46 s and must still win, since the finishing cases read the
        // win panel. These two are switched off for that wait, where they exist.
        for (const char* held : {"AiActivator", "DriftAi"})
            if (eng::SceneObject* o = f.engine.Find(held)) o->SetActive(false);
        f.run.RunSeconds(46);
        // Set only now, so the old record was stored normally and it is the new one that is
        // refused.
        if (c.refused) save.failing = eng::StoreProblem::ReadOnly;
        if (c.finish) {
            f.FinishRace(*f.race().player);
        } else {
            f.race().gameFail();
        }
        f.run.RunSeconds(2.5);
        // A finish opens the win panel and an ended race the fail panel, each with a label of its
        // own for the best time.
        const std::string line = f.Text(c.finish ? "CompleteBest" : "FailedBest");
        const float time = f.progress(*f.race().player).finishTime;
        if (c.record) {
            EXPECT_EQ(line, "最佳 " + f.Hundredths(time) + "  新纪录!");
            EXPECT_EQ(f.store().GetInt(kKey), best_times::Hundredths(time));
        } else if (c.refused) {
            // The label must not promise what was not stored: it shows the old 59:59.99 and no
            // new-record mark, although the finish was faster.
            EXPECT_EQ(line, "最佳 " + best_times::Format(c.stored)) << "what the save keeps";
            EXPECT_EQ(f.store().GetInt(kKey), c.stored);
        } else {
            // The cases that get here have either 4200 stored, shown as 0:42.00, or nothing.
            EXPECT_EQ(line, c.stored > 0 ? "最佳 0:42.00" : "最佳 暂无");
            EXPECT_EQ(f.store().GetInt(kKey), c.stored);
        }
        if (c.oneLap) {
            EXPECT_EQ(f.store().GetInt("BestTime2_1"), c.stored) << "left as it was";
        }
        EXPECT_FALSE(f.store().HasKey("BestTime1_1_normal_1L")) << "free mode keeps its own";
    }
}

TEST(RaceStandingsTest, MinimapDotsFollowTheKartsOverTheDrawnRoute) {
    StandingsRace f;
    f.Start(1);
    auto& map = *f.engine.FindObjectOfType<screens::RaceMinimap>();
    ASSERT_TRUE(map.hasRoute());
    eng::SceneObject& player = *f.race().player;
    int dots = 0;
    for (eng::Transform* t : f.Find("MinimapRoute").transform().children()) dots += t->name() == "MinimapDot";
    EXPECT_EQ(dots, 4);
    // The anchor is a fraction of the route image, 0 to 1 on both axes, which is the same scale
    // MapPoint gives.
    auto dotAt = [&] { return f.Find("MinimapPlayerDot").GetComponent<eng::UiRect>()->anchorMin; };
    const auto& route = f.Find("MinimapRoute").GetComponent<eng::Image>()->texture;
    ASSERT_TRUE(route);
    // The route's texel under a dot: the road is drawn where the karts drive.
    auto roadUnder = [&](eng::Vec2 at) {
        // Turns the fraction into a texel and holds it inside the image: at a width of 100, 0.5 is
        // column 50, while 1.0 would be column 100, one past the end, and becomes 99.
        const int x =
            std::clamp(static_cast<int>(at.x * static_cast<float>(route->width())), 0, route->width() - 1);
        const int y =
            std::clamp(static_cast<int>(at.y * static_cast<float>(route->height())), 0, route->height() - 1);
        // Four bytes a texel, row after row; the offset 3 picks the alpha, which tells drawn road
        // from empty background.
        return route->pixels()[static_cast<size_t>((y * route->width() + x) * 4 + 3)];
    };
    std::vector<eng::Vec2> seen;
    for (float at : {0.0f, 60.0f, 140.0f, 260.0f}) {
        SCOPED_TRACE(at);
        f.DriveAlongRoute(player, at, at + 2);
        f.run.RunFrames(1);
        const eng::Vec2 dot = dotAt();
        const eng::Vec2 want = map.MapPoint(player.transform().position());
        EXPECT_NEAR(dot.x, want.x, 1e-5f);
        EXPECT_NEAR(dot.y, want.y, 1e-5f);
        EXPECT_TRUE(dot.x > 0 && dot.x < 1 && dot.y > 0 && dot.y < 1);
        EXPECT_GT(roadUnder(dot), 128);
        // Compared with every earlier stop, not just the last one, so a dot that is stuck or
        // returns to an old spot fails.
        for (const eng::Vec2& before : seen) EXPECT_GT(glm::distance(dot, before), 0.02f) << "the dot moved";
        seen.push_back(dot);
    }
    // A computer kart's dot follows it too.
    Torvane::RouteProgress& rival = *f.Rivals().front();
    // Only the position is changed, not the route progress, so the dot has to follow where the
    // kart stands.
    rival.transform().SetPosition(f.RoutePoint(rival.object(), 200));
    f.run.RunFrames(1);
    bool found = false;
    for (eng::Transform* t : f.Find("MinimapRoute").transform().children())
        if (t->name() == "MinimapDot")
            found |= glm::distance(t->object().GetComponent<eng::UiRect>()->anchorMin,
                                   map.MapPoint(rival.transform().position())) < 1e-5f;
    EXPECT_TRUE(found);
}

}  // namespace
