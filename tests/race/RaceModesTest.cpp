// The kinds of race beyond a plain one, through the real race scene: the time trial, a cup, the
// day's challenge. Karts are carried to the finish (RaceFixture::FinishRace), so each race is a
// few simulated seconds.
#include <gtest/gtest.h>

#include "content/scenes/RaceData.h"
#include "flow/CoinPickup.h"
#include "flow/CupRace.h"
#include "flow/DailyRace.h"
#include "flow/TimeTrial.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SettingsStore.h"
#include "progress/BestTimes.h"
#include "progress/RacePlan.h"
#include "support/RaceFixture.h"

namespace {

eng::SettingsStore& Store(RaceFixture& f) {
    return f.engine.Service<eng::SettingsStore>();
}

// The player's finish; its result panel waits a moment.
void FinishAsPlayer(RaceFixture& f) {
    f.RunPastCountdown();
    f.FinishRace(*f.race().player);
    f.run.RunSeconds(0.2);
}

TEST(RaceModes, ATimeTrialIsRacedAloneAgainstTheGhostAndPaysNothing) {
    RaceFixture f;
    RacePlan::Of(f.engine).kind = RacePlan::Kind::TimeTrial;
    f.Start(3, 2, 2);
    EXPECT_EQ(f.engine.FindObjectsOfType<Torvane::Kart>().size(), 1u);  // no computer kart
    EXPECT_EQ(f.engine.FindObjectsOfType<Torvane::RouteProgress>().size(), 1u);
    EXPECT_TRUE(f.engine.FindObjectsOfType<CoinPickup>().empty());  // nothing to pick up for nothing
    TimeTrial* trial = f.engine.FindObjectOfType<TimeTrial>();
    ASSERT_NE(trial, nullptr);
    EXPECT_EQ(trial->level, 3);
    EXPECT_EQ(trial->vehicle, 2);
    GhostPlayer* ghost = trial->ghostPlayer.get();
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->object().activeSelf());  // no run to race yet
    FinishAsPlayer(f);
    EXPECT_TRUE(trial->outcome().replaced);
    EXPECT_TRUE(f.race().winPaid());
    EXPECT_EQ(f.prefs().totalCoinsValue, 0);
    const std::optional<ghosts::Run> kept = ghosts::Load(Store(f), 3, 2);
    ASSERT_TRUE(kept);
    EXPECT_FLOAT_EQ(kept->finishTime, trial->outcome().time);
    // Its record is the ghost: the race's own best times, set against the field, are left alone.
    const int32_t laps = f.progress(*f.race().player).route->laps;
    EXPECT_EQ(best_times::Read(Store(f), {.mode = 2, .level = 3, .laps = laps}), 0);

    // The next trial races it: a see-through model with nothing that could touch a kart.
    f.race().Retry();
    f.run.RunFrames(2);
    trial = f.engine.FindObjectOfType<TimeTrial>();
    ASSERT_NE(trial, nullptr);
    ASSERT_TRUE(trial->ghost());
    ghost = trial->ghostPlayer.get();
    EXPECT_TRUE(ghost->object().activeSelf());
    EXPECT_TRUE(ghost->GetComponentsInChildren<eng::Collider>().empty());
    EXPECT_EQ(ghost->GetComponentInChildren<Torvane::Kart>(), nullptr);
    f.run.RunSeconds(5);
    EXPECT_GT(eng::math::Distance(ghost->transform().position(), kept->samples.front().pose.position), 1.0f);
}

// A store that keeps integers only, as the browser's did: the first run cannot become the ghost.
class NoBlobStore final : public eng::SettingsStore {
public:
    eng::MemoryStore inner;
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    int32_t GetInt(std::string_view key) const override { return inner.GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override { inner.SetInt(key, value); }
};

TEST(RaceModes, ATimeTrialWhoseGhostTheSaveRefusedDoesNotSayItWasSaved) {
    RaceFixture f;
    f.engine.Install<eng::SettingsStore>(std::make_unique<NoBlobStore>());
    RacePlan::Of(f.engine).kind = RacePlan::Kind::TimeTrial;
    f.Start(3, 2, 2);
    eng::ScopedLogCapture log;
    FinishAsPlayer(f);
    f.run.RunSeconds(2.5);  // the win panel waits a moment
    const TimeTrial& trial = *f.engine.FindObjectOfType<TimeTrial>();
    ASSERT_TRUE(trial.outcome().finished);
    EXPECT_FALSE(trial.outcome().replaced);
    ASSERT_TRUE(f.race().completePanel->activeSelf());
    eng::Transform* reward = f.race().completePanel->transform().Find("RewardText");
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->object().GetComponent<eng::Text>()->text, "幽灵未能保存");
    EXPECT_TRUE(log->Contains("the ghost 'Level3_Vehicle2' was not saved"));
}

TEST(RaceModes, ACupScoresEachRaceOncePaysOnlyItsTrophyAndGoesOnToItsNextTrack) {
    RaceFixture f;
    const content::RaceData& data = content::LoadRaceData();
    RacePlan& plan = RacePlan::Of(f.engine);
    f.prefs().currentPlayer = 1;
    plan.StartCup(f.prefs(), 2, data.cups.cups[1]);
    const std::vector<int32_t> tracks = data.cups.cups[1].levels;
    for (size_t race = 0; race < tracks.size(); ++race) {
        SCOPED_TRACE("race " + std::to_string(race + 1));
        f.engine.scenes().Load("Gameplay");
        f.run.RunFrames(2);
        EXPECT_EQ(f.race().currentLevel, tracks[race]);
        // The cup's field on every track of it.
        EXPECT_EQ(f.engine.FindObjectsOfType<Torvane::RouteProgress>().size(), data.cups.field.size() + 1);
        FinishAsPlayer(f);
        const CupRace* cup = f.engine.FindObjectOfType<CupRace>();
        ASSERT_NE(cup, nullptr);
        ASSERT_TRUE(cup->result().scored);
        EXPECT_EQ(cup->result().order.front(), f.race().player->name());
        EXPECT_EQ(plan.scoredRaces, static_cast<int32_t>(race) + 1);
        EXPECT_EQ(cup->result().last, race + 1 == tracks.size());
        if (race == 0) {
            // Loading the same race again does not score it twice.
            f.race().Retry();
            f.run.RunFrames(2);
            FinishAsPlayer(f);
            EXPECT_EQ(plan.scoredRaces, 1);
            EXPECT_EQ(plan.standings.entries().front().points, 10);
        }
        if (race + 1 < tracks.size()) {
            EXPECT_EQ(f.prefs().totalCoinsValue, 0);  // the races themselves pay nothing
            f.race().Next();
            f.run.RunFrames(1);
            EXPECT_EQ(f.loads.back(), "Gameplay");
        }
    }
    const CupRace& last = *f.engine.FindObjectOfType<CupRace>();
    EXPECT_EQ(last.result().trophy, cups::Trophy::Gold);
    const int32_t allThree = data.cups.trophyCoins[0] + data.cups.trophyCoins[1] + data.cups.trophyCoins[2];
    EXPECT_EQ(last.result().award.coins, allThree);
    EXPECT_EQ(f.prefs().totalCoinsValue, allThree);
    EXPECT_EQ(Store(f).GetInt("Cup2_normal"), 3);
    f.race().Next();  // the cup is over: back to the modes
    f.run.RunFrames(1);
    EXPECT_EQ(f.loads.back(), "LevelSelection");
    EXPECT_EQ(plan.kind, RacePlan::Kind::Race);
}

std::string TextOn(eng::SceneObject& panel, const std::string& name) {
    eng::Transform* t = panel.transform().Find(name);
    eng::Text* text = t ? t->object().GetComponentInChildren<eng::Text>() : nullptr;
    return text ? text->text : "(no " + name + ")";
}

// A computer kart over the line, then the player, and nothing after them: the fail panel.
eng::SceneObject& FinishSecond(RaceFixture& f) {
    f.RunPastCountdown();
    for (Torvane::RouteProgress* p : f.engine.FindObjectsOfType<Torvane::RouteProgress>())
        if (&p->object() != f.race().player.get()) {
            f.FinishRace(p->object());
            break;
        }
    f.FinishRace(*f.race().player);
    f.run.RunSeconds(0.2);
    return *f.race().failedPanel;
}

// Second in a cup's race scores 8 points and the cup goes on: the panel must not read as a
// defeat, and Next names the cup's next race, not a level.
TEST(RaceModes, ACupRaceFinishedBehindTheWinnerGoesOnToTheNextRace) {
    RaceFixture f;
    f.prefs().currentPlayer = 1;
    RacePlan::Of(f.engine).StartCup(f.prefs(), 1, content::LoadRaceData().cups.cups[0]);
    f.engine.scenes().Load("Gameplay");
    f.run.RunFrames(2);
    eng::SceneObject& failed = FinishSecond(f);
    ASSERT_TRUE(failed.activeSelf());
    EXPECT_EQ(TextOn(failed, "Title"), "完赛");
    EXPECT_EQ(TextOn(failed, "NextButton"), "下一场");
    EXPECT_EQ(TextOn(failed, "RewardText"), "本场积分 +8");

    // Outside a cup a race lost is still lost, and its way on is the race again: level 2 is
    // still locked, so there is no next level to offer.
    RaceFixture plain;
    plain.Start(1);
    eng::SceneObject& lost = FinishSecond(plain);
    ASSERT_TRUE(lost.activeSelf());
    EXPECT_EQ(TextOn(lost, "Title"), "失败");
    EXPECT_FALSE(lost.transform().Find("NextButton")->object().activeSelf());
    EXPECT_EQ(TextOn(lost, "RetryButton"), "重试");
}

// The pause panel's line under End says what End does: in a cup it leaves the cup and pays nothing,
// however long and far the race has gone.
TEST(RaceModes, InACupThePausePanelSaysEndLeavesTheCup) {
    RaceFixture f;
    RacePlan::Of(f.engine).StartCup(f.prefs(), 1, content::LoadRaceData().cups.cups[0]);
    f.engine.scenes().Load("Gameplay");
    f.run.RunFrames(2);
    f.race().timePassed = f.race().EndRewardSeconds() + 1;
    f.progress(*f.race().player).bestProgress = f.progress(*f.race().player).route->finishProgress() * 0.6f;
    f.race().Pause();
    EXPECT_EQ(f.Find("EndHint").GetComponent<eng::Text>()->text, "结束将退出杯赛, 不发奖励");
}

TEST(RaceModes, LeavingACupMidwayAsksFirstAndPaysNothing) {
    RaceFixture f;
    const content::RaceData& data = content::LoadRaceData();
    f.prefs().currentPlayer = 1;
    RacePlan& plan = RacePlan::Of(f.engine);
    plan.StartCup(f.prefs(), 1, data.cups.cups[0]);
    f.engine.scenes().Load("Gameplay");
    f.run.RunFrames(2);
    FinishAsPlayer(f);
    ASSERT_NE(f.race().leaveCupPanel, nullptr);
    const size_t loads = f.loads.size();
    f.race().Home();  // from the result panel, and End from the pause panel, alike
    f.run.RunFrames(2);
    EXPECT_TRUE(f.race().leaveCupPanel->activeSelf());
    EXPECT_EQ(f.loads.size(), loads);
    f.race().leaveCupPanel->SetActive(false);
    f.race().EndRace();
    f.run.RunFrames(2);
    EXPECT_TRUE(f.race().leaveCupPanel->activeSelf());
    EXPECT_EQ(f.loads.size(), loads);
    f.race().LeaveCup();
    f.run.RunFrames(1);
    EXPECT_EQ(f.loads.back(), "MainMenu");
    EXPECT_EQ(plan.kind, RacePlan::Kind::Race);
    EXPECT_EQ(f.prefs().totalCoinsValue, 0);
    EXPECT_EQ(Store(f).GetInt(cups::Key(1, Difficulty::Normal)), 0);
}

TEST(RaceModes, TheDaysChallengeLendsItsVehicleAndPaysOnceADay) {
    RaceFixture f;
    const content::RaceData& data = content::LoadRaceData();
    f.prefs().currentPlayer = 1;
    daily::Challenge ch = daily::Make(20270104, data.daily);
    ch.goal = daily::Goal::Win;
    const int32_t lent = ch.vehicle == 1 ? 2 : ch.vehicle;
    ch.vehicle = lent;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
        RacePlan::Of(f.engine).StartDaily(f.prefs(), ch);
        f.engine.scenes().Load("Gameplay");
        f.run.RunFrames(2);
        EXPECT_EQ(f.race().currentPlayer, lent);
        EXPECT_EQ(f.race().currentLevel, ch.level);
        FinishAsPlayer(f);
        const DailyRace& day = *f.engine.FindObjectOfType<DailyRace>();
        ASSERT_TRUE(day.outcome().finished);
        EXPECT_TRUE(day.outcome().met);
        EXPECT_EQ(day.outcome().coins, attempt == 0 ? ch.reward : 0);
        EXPECT_EQ(day.outcome().doneBefore, attempt == 1);
        // The race's own win pays as ever, the day's reward once.
        EXPECT_EQ(f.prefs().totalCoinsValue, ch.reward + (attempt + 1) * f.race().rules.winReward);
        // Its way on is home: the win panel names no next level.
        f.run.RunSeconds(2.5);
        ASSERT_TRUE(f.race().completePanel->activeSelf());
        EXPECT_FALSE(f.race().completePanel->transform().Find("NextButton")->object().activeSelf());
        f.race().Next();
        f.run.RunFrames(1);
        EXPECT_EQ(f.loads.back(), "MainMenu");
        EXPECT_EQ(f.prefs().currentPlayer, 1);  // the player's own vehicle again
    }
    EXPECT_EQ(Store(f).GetInt("DailyDone"), 20270104);
}

}  // namespace
