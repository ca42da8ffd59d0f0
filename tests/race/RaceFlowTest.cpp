#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "control/BasicWaypoint.h"
#include "control/ItemCaster.h"
#include "flow/RaceTriggers.h"
#include "progress/BestTimes.h"
#include "screens/UiKit.h"
#include "support/RaceFixture.h"

namespace {
// Turns the counter's text into its place in the sequence: "3" is 1, "2" is 2, "1" is 3, "GO!" is
// 4, and a hidden counter is 0. "GO!" is tested before std::stoi, which would throw on it.
int CountdownStep(RaceFixture& f) {
    auto& t = *f.race().CounterText;
    if (!t.object().activeSelf()) return 0;
    return t.text == "GO!" ? 4 : std::stoi(t.text) == 3 ? 1 : std::stoi(t.text) == 2 ? 2 : 3;
}
}  // namespace

TEST(RaceFlowTest, TimelineCountdownClockAndComputerStart) {
    RaceFixture f;
    f.Start(1);
    GameplayController& race = f.race();
    EXPECT_EQ(race.infoText->text, "关卡模式");
    EXPECT_FALSE(race.ControlsPanel->activeSelf());
    EXPECT_EQ(race.CounterText->text, "3");
    auto drivers = f.engine.FindObjectsOfType<Torvane::BasicWaypointFollower>();
    ASSERT_FALSE(drivers.empty());
    for (auto* d : drivers) EXPECT_FALSE(d->enabled());
    // At each whole second the countdown moves on; controls come back at 4 s.
    struct Tick {
        double at;
        int step;
        bool controls;
    };
    for (const Tick& t :
         {Tick{1.1, 2, false}, Tick{2.1, 3, false}, Tick{3.1, 4, false}, Tick{4.1, 0, true}}) {
        f.run.RunUntil([&] { return f.engine.time().sinceLevelLoad() >= t.at; }, 10);
        EXPECT_EQ(CountdownStep(f), t.step) << "at " << t.at;
        EXPECT_EQ(race.ControlsPanel->activeSelf(), t.controls) << "at " << t.at;
    }
    for (auto* d : drivers) EXPECT_FALSE(d->enabled());
    f.run.RunUntil([&] { return f.engine.time().sinceLevelLoad() >= 5.1; }, 10);
    for (auto* d : drivers) EXPECT_TRUE(d->enabled());
    // The clock ticked one frame after the start and once a second since.
    EXPECT_FLOAT_EQ(race.timePassed, 6.0f);
    EXPECT_EQ(race.timeText->text, "0:06");
    const std::pair<float, const char*> clocks[] = {
        {0, "0:00"}, {5, "0:05"}, {59.9f, "0:59"}, {65, "1:05"}, {75, "1:15"}, {600, "10:00"}, {-3, "0:00"}};
    for (auto [seconds, shown] : clocks) EXPECT_EQ(RaceClockText(seconds), shown) << seconds;
}

TEST(RaceFlowTest, PauseFreezesScaledTimeAndResumes) {
    RaceFixture f;
    f.Start(2);
    f.run.RunSeconds(1.5);
    f.race().Pause();
    // Taken at about 1.5 s, when the counter shows "2". The five seconds run next would carry it
    // past "GO!" if the pause let time through. After resuming, 1.5 + 1.2 = 2.7 s is past the
    // change at 2 s, so the text must differ.
    std::string shown = f.race().CounterText->text;
    float clock = f.race().timePassed;
    f.run.RunSeconds(5);
    EXPECT_EQ(f.engine.time().timeScale(), 0.0f);
    EXPECT_EQ(f.race().CounterText->text, shown);
    EXPECT_EQ(f.race().timePassed, clock);
    EXPECT_TRUE(f.race().pausePanel->activeSelf());
    f.race().Resume();
    f.run.RunSeconds(1.2);
    EXPECT_NE(f.race().CounterText->text, shown);
}

TEST(RaceFlowTest, WinPaysOnceAndUnlocksOnlyTheHighestLevel) {
    struct Case {
        int level, unlocked, expectUnlocked;
    };
    // Winning the highest unlocked level opens the next (1 gives 2, 5 gives 6), while winning
    // level 3 with 5 unlocked leaves 5 as it is.
    for (const Case& c : {Case{1, 1, 2}, Case{3, 5, 5}, Case{5, 5, 6}}) {
        RaceFixture f;
        // The unlocked level is set before the race starts, so that the win is judged against it.
        f.engine.Service<eng::SettingsStore>().SetInt("LevelUnlocked1", c.unlocked);
        f.prefs().PlayerPrefTotalLevelsUnlocked1();
        f.Start(c.level);
        int before = f.prefs().totalCoinsValue;
        eng::SceneObject& finish = f.Find("Finish");
        f.FinishRace(*f.race().player);
        EXPECT_TRUE(f.race().winPaid());
        EXPECT_EQ(f.prefs().totalCoinsValue, before + 2000);
        EXPECT_EQ(f.prefs().totalLevelsUnlocked1, c.expectUnlocked) << "level " << c.level;
        // Driving through again while still first pays nothing more.
        f.race().player->transform().SetPosition(finish.transform().position() + eng::Vec3(0, 0, -20));
        // Lets the kart's new place, 20 units from the line, take effect before it is driven
        // through again.
        f.run.RunFrames(3);
        f.FinishRace(*f.race().player);
        EXPECT_EQ(f.prefs().totalCoinsValue, before + 2000);
        // Two seconds later the win panel shows and the game freezes.
        f.run.RunSeconds(2.2);
        EXPECT_TRUE(f.race().completePanel->activeSelf());
        EXPECT_EQ(f.engine.time().timeScale(), 0.0f);
    }
}

// A free-mode race is raced on the arena, whatever level was chosen last: its win unlocks no level
// and its best time is the arena's, never that level's.
TEST(RaceFlowTest, AFreeModeWinIsTheArenasAndUnlocksNothing) {
    RaceFixture f;
    f.engine.Service<eng::SettingsStore>().SetInt("LevelUnlocked1", 5);
    f.prefs().PlayerPrefTotalLevelsUnlocked1();
    f.Start(5, 1);  // level 5 left over from an earlier level race
    for (const char* held : {"AiActivator", "DriftAi"})
        if (eng::SceneObject* o = f.engine.Find(held)) o->SetActive(false);
    f.run.RunSeconds(70);  // a finish time a lap of the arena could take
    const int before = f.prefs().totalCoinsValue;
    f.FinishRace(*f.race().player);
    EXPECT_TRUE(f.race().winPaid());
    EXPECT_EQ(f.prefs().totalCoinsValue, before + f.race().rules.winReward);
    EXPECT_EQ(f.prefs().totalLevelsUnlocked1, 5);
    f.run.RunFrames(2);
    const eng::SettingsStore& store = f.engine.Service<eng::SettingsStore>();
    const int laps = f.progress(*f.race().player).route->laps;
    EXPECT_GT(best_times::Read(store, {.mode = 1, .level = 0, .laps = laps}), 0);
    EXPECT_EQ(best_times::Read(store, {.mode = 1, .level = 5, .laps = laps}), 0);
}

TEST(RaceFlowTest, AComputerKartFirstMeansTheFailPanelWithoutPay) {
    RaceFixture f;
    f.Start(1);
    auto ai = f.engine.FindAllWithTag("AiCar");
    ASSERT_FALSE(ai.empty());
    eng::SceneObject* aiKart = nullptr;
    for (auto* o : ai)
        if (o->GetComponent<Torvane::Kart>()) aiKart = o;
    ASSERT_NE(aiKart, nullptr);
    f.FinishRace(*aiKart);
    f.race().PickupCoin();  // paid when taken
    int before = f.prefs().totalCoinsValue;
    f.FinishRace(*f.race().player);
    EXPECT_TRUE(f.race().failedPanel->activeSelf());
    EXPECT_FALSE(f.race().winPaid());
    EXPECT_EQ(f.prefs().totalCoinsValue, before);
    f.run.RunFrames(1);
    EXPECT_EQ(f.race().rewardTextFailed->text, "拾取 50") << "no reward, but the coin was paid";
    EXPECT_EQ(f.engine.time().timeScale(), 1.0f);  // the race goes on
    auto* route = f.engine.FindObjectOfType<Torvane::RaceRoute>();
    ASSERT_EQ(route->finishes.size(), 2u);
    EXPECT_EQ(route->finishes[1].kart, f.race().player->name());
}

// Either result panel: the race music fades out rather than stopping dead, and the results loop
// plays under the panel (the win panel pauses the race's sound; the loop is not held by it).
TEST(RaceFlowTest, BothResultPanelsHandTheRaceMusicToTheResultsLoop) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        RaceFixture f;
        f.Start(1);
        GameplayController& race = f.race();
        if (!win)
            for (eng::SceneObject* o : f.engine.FindAllWithTag("AiCar"))
                if (o->GetComponent<Torvane::Kart>()) {
                    f.FinishRace(*o);
                    break;
                }
        f.FinishRace(*race.player);
        eng::SceneObject& panel = win ? *race.completePanel : *race.failedPanel;
        f.run.RunUntil([&] { return panel.activeSelf(); }, 10);
        ASSERT_TRUE(panel.activeSelf());
        f.run.RunFrames(15);
        EXPECT_TRUE(race.resultsMusic->isPlaying());
        EXPECT_TRUE(race.backgroundMusic->isPlaying());  // on its way down
        EXPECT_LT(race.backgroundMusic->volume, 0.9f);
        EXPECT_GT(race.backgroundMusic->volume, 0.6f);
        f.run.RunSeconds(1.5);
        EXPECT_FALSE(race.backgroundMusic->isPlaying());
        EXPECT_TRUE(race.resultsMusic->isPlaying());
        EXPECT_GT(race.resultsMusic->mixedGain(), 0.5f) << "faded in and heard";
        EXPECT_EQ(race.resultsMusic->group, eng::AudioGroup::Music);
    }
}

// The clock is set by hand to reach both sides of the limit. In mode 1 a time of 180 still pays
// 1000 and 181 pays 3000; in mode 2 even 500 pays 1000. The coins arrive with gameFail itself, the
// panel only after looseWait.
TEST(RaceFlowTest, FailRewardsByModeAndClock) {
    struct Case {
        int mode;
        float clock;
        int pay;
        const char* text;
    };
    for (const Case& c :
         {Case{1, 180, 1000, "奖励 : 1000 * ( 0 * 0 )"}, Case{1, 181, 3000, "奖励 : 3000 * ( 0 * 0 )"},
          Case{2, 500, 1000, "奖励 : 1000 * ( 0 * 0 )"}}) {
        RaceFixture f;
        f.Start(2, c.mode);
        f.race().timePassed = c.clock;
        int before = f.prefs().totalCoinsValue;
        f.race().gameFail();
        EXPECT_EQ(f.prefs().totalCoinsValue, before + c.pay) << c.mode << " " << c.clock;
        EXPECT_EQ(f.race().rewardTextFailed->text, c.text);
        f.run.RunSeconds(f.race().looseWait + 0.2);
        EXPECT_TRUE(f.race().failedPanel->activeSelf());
    }
}

// The first result settles the race: once the fail reward of 1000 is paid, neither a second
// failure nor a finish that would otherwise win 2000 adds anything.
TEST(RaceFlowTest, ARacePaysOneResult) {
    RaceFixture f;
    f.Start(2);
    int before = f.prefs().totalCoinsValue;
    f.race().gameFail();
    f.race().gameFail();  // ending the run again before the panel shows
    EXPECT_EQ(f.prefs().totalCoinsValue, before + 1000);
    f.FinishRace(*f.race().player);  // and crossing the finish afterwards
    EXPECT_EQ(f.prefs().totalCoinsValue, before + 1000);
    EXPECT_FALSE(f.race().winPaid());
}

// Leaving through the pause panel never pays more than racing: End pays the fail reward only for a
// race still being raced that has lasted its minute and in which the player has driven half the
// route, and once; otherwise it leaves like Home, and the panel says which. Retry and Home never pay.
TEST(RaceFlowTest, ThePausePanelPaysOnlyForARaceRacedLongAndFarEnough) {
    struct Case {
        int mode;
        float clockPast;  // race-clock seconds past the rule's minimum
        float driven;     // share of the route
        const char* button;
        int pay;
        const char* loads;  // the scene it leaves for; none: it stays for the fail panel
        const char* hint;
    };
    const char* kPays = "结束可得安慰奖励";
    const char* kTooSoon = "比赛满一分钟后结束才有奖励";
    const char* kTooShort = "跑完半程后结束才有奖励";
    const char* kNeither = "比赛满一分钟且跑完半程后结束才有奖励";
    for (const Case& c : {Case{2, -30, 0.6f, "EndButton", 0, "MainMenu", kTooSoon},
                          Case{2, -1, 0.6f, "EndButton", 0, "MainMenu", kTooSoon},
                          Case{2, 1, 0, "EndButton", 0, "MainMenu", kTooShort},  // stood still a minute
                          Case{2, 1, 0.45f, "EndButton", 0, "MainMenu", kTooShort},
                          Case{2, -30, 0.1f, "EndButton", 0, "MainMenu", kNeither},
                          Case{2, 1, 0.55f, "EndButton", 1000, nullptr, kPays},
                          Case{1, 130, 0, "EndButton", 0, "MainMenu", kTooShort},  // free roam, 190 s idle
                          Case{1, 130, 0.55f, "EndButton", 3000, nullptr, kPays},
                          Case{2, -30, 0, "RetryButton", 0, "Gameplay", kNeither},
                          Case{2, -30, 0, "HomeButton", 0, "MainMenu", kNeither},
                          Case{2, 1, 0.55f, "RetryButton", 0, "Gameplay", kPays}}) {
        SCOPED_TRACE(std::string(c.button) + " in mode " + std::to_string(c.mode) + ", " +
                     std::to_string(c.clockPast) + " s past the minimum, " + std::to_string(c.driven) +
                     " of the route");
        RaceFixture f;
        f.Start(2, c.mode);
        const int before = f.prefs().totalCoinsValue;
        const size_t loads = f.loads.size();
        eng::SceneObject& player = *f.race().player;
        Torvane::RouteProgress& p = f.progress(player);
        // As if driven there.
        const float at = c.driven * p.route->finishProgress();
        player.transform().SetPosition(f.RoutePoint(player, at));
        p.ResetTo(at);
        p.bestProgress = at;
        f.race().timePassed = f.race().rules.endRewardSeconds + c.clockPast;
        auto press = [&] {
            f.race().Pause();
            for (eng::Button* b : f.race().pausePanel->GetComponentsInChildren<eng::Button>())
                if (b->object().name() == c.button) b->Click();
            f.run.RunFrames(1);
        };
        f.race().Pause();
        EXPECT_EQ(f.Find("EndHint").GetComponent<eng::Text>()->text, c.hint);
        f.race().Resume();
        press();
        if (!c.loads) press();  // ending again pays nothing more
        EXPECT_EQ(f.prefs().totalCoinsValue, before + c.pay);
        if (c.loads) {
            ASSERT_EQ(f.loads.size(), loads + 1);
            EXPECT_EQ(f.loads.back(), c.loads);
        } else {
            EXPECT_EQ(f.loads.size(), loads);
            f.run.RunSeconds(f.race().looseWait + 0.2);
            EXPECT_TRUE(f.race().failedPanel->activeSelf());
        }
    }
}

// Once a race has its result (won, lost at the finish, or ended), nothing pauses it: the pause
// button and key do nothing over the result panels, so End cannot pay for a race already decided.
TEST(RaceFlowTest, NoPauseOnceTheResultIsDecided) {
    enum class How { Won, LostAtTheFinish, Ended };
    for (How how : {How::Won, How::LostAtTheFinish, How::Ended}) {
        SCOPED_TRACE(static_cast<int>(how));
        RaceFixture f;
        f.Start(1);
        GameplayController& race = f.race();
        race.timePassed = race.rules.endRewardSeconds + 10;
        Torvane::RouteProgress& p = f.progress(*race.player);
        p.bestProgress = 0.9f * p.route->finishProgress();
        switch (how) {
            case How::Won:
                f.FinishRace(*race.player);
                break;
            case How::LostAtTheFinish:
                for (eng::SceneObject* o : f.engine.FindAllWithTag("AiCar"))
                    if (o->GetComponent<Torvane::Kart>()) {
                        f.FinishRace(*o);
                        break;
                    }
                f.FinishRace(*race.player);
                ASSERT_TRUE(race.failedPanel->activeSelf());  // over the running race
                break;
            case How::Ended:
                race.gameFail();
                break;
        }
        const int paid = f.prefs().totalCoinsValue;
        const size_t loads = f.loads.size();
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Before the result panel shows, and again once it does.
            f.Find("PauseButton").GetComponent<eng::Button>()->Click();
            f.input->PressKey(eng::Key::P);
            f.run.RunFrames(1);
            f.input->ReleaseKey(eng::Key::P);
            EXPECT_FALSE(race.pausePanel->activeSelf());
            EXPECT_FALSE(f.Find("PauseButton").GetComponent<eng::Button>()->interactable);
            race.EndRace();
            f.run.RunFrames(1);
            EXPECT_EQ(f.prefs().totalCoinsValue, paid);
            EXPECT_EQ(f.loads.size(), loads);
            f.run.RunSeconds(3);
        }
        EXPECT_TRUE(race.completePanel->activeSelf() || race.failedPanel->activeSelf());
    }
}

// A race set up with other rules pays and ends by them: no figure of the shipped table is
// written into the controller a second time.
TEST(RaceFlowTest, TheRaceFollowsTheRulesItIsGiven) {
    RaceRules rules;
    rules.winReward = 1234;
    rules.failReward = 321;
    rules.coinReward = 7;
    rules.levelCount = 4;
    rules.startMissiles = 5;
    struct Case {
        const char* name;
        int level;
        std::function<void(RaceFixture&)> act;
        int pay;
        const char* loads;
    };
    for (const Case& c :
         {Case{"a win", 2, [](RaceFixture& f) { f.FinishRace(*f.race().player); }, 1234, nullptr},
          Case{"a fail with two coins", 2,
               [](RaceFixture& f) {
                   f.race().PickupCoin();
                   f.race().PickupCoin();
                   f.race().gameFail();
               },
               2 * 7 + 321, nullptr},
          Case{"next after the last level", 4, [](RaceFixture& f) { f.race().Next(); }, 0, "MainMenu"},
          Case{"next before it", 3, [](RaceFixture& f) { f.race().Next(); }, 0, "LevelSelection"}}) {
        SCOPED_TRACE(c.name);
        RaceFixture f;
        f.Start(c.level);
        f.race().rules = rules;
        f.run.RunFrames(1);
        const int before = f.prefs().totalCoinsValue;
        const size_t loads = f.loads.size();
        c.act(f);
        f.run.RunFrames(1);
        EXPECT_EQ(f.prefs().totalCoinsValue, before + c.pay);
        if (c.loads) {
            ASSERT_EQ(f.loads.size(), loads + 1);
            EXPECT_EQ(f.loads.back(), c.loads);
        }
    }
    if (HasFailure()) return;
    RaceFixture f;
    f.prefs().currentLevel = 1;
    f.prefs().currentMode = 2;
    f.prefs().currentPlayer = 1;
    f.engine.scenes().Load("Gameplay");
    f.run.RunFrames(1);
    f.race().rules = rules;  // before the race's first frame, as a scene sets it
    f.run.RunFrames(1);
    EXPECT_EQ(f.race().missile1, 5);
    EXPECT_EQ(f.race().missile3, 5);
}

// Straight from level selection (a tool, a stale save of choices) no vehicle or animal may have
// been chosen: the race runs with the first of each and says so, instead of a black screen.
TEST(RaceFlowTest, ARaceWithoutAChosenVehicleOrAnimalUsesTheFirst) {
    struct Case {
        int vehicle, animal;
        const char* warning;
    } cases[] = {
        {0, 1, "no vehicle 0"}, {99, 1, "no vehicle 99"}, {1, 0, "no animal 0"}, {2, 42, "no animal 42"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        RaceFixture f;
        eng::ScopedLogCapture log;
        f.Start(3, 2, c.vehicle, c.animal);
        f.run.RunFrames(2);
        EXPECT_EQ(f.engine.callbackFailures(), 0u);
        ASSERT_TRUE(f.race().player);
        EXPECT_EQ(f.race().player, f.race().players[c.vehicle >= 1 && c.vehicle <= 6 ? c.vehicle - 1 : 0]);
        EXPECT_TRUE(f.race().player->activeInHierarchy());
        EXPECT_TRUE(log->Contains(c.warning, eng::LogLevel::Warning));
        // One rider sits in the kart: the chosen one, else the first.
        const AnimalControl* riders = f.race().player->GetComponentInChildren<AnimalControl>(true);
        ASSERT_NE(riders, nullptr);
        const auto& seats = riders->transform().children();
        ASSERT_FALSE(seats.empty());
        const size_t expected =
            c.animal >= 1 && c.animal <= static_cast<int>(seats.size()) ? c.animal - 1 : 0;
        for (size_t i = 0; i < seats.size(); ++i)
            EXPECT_EQ(seats[i]->object().activeSelf(), i == expected) << i;
    }
}

TEST(RaceFlowTest, LeavingTheRaceLoadsTheRightScene) {
    struct Case {
        int level;
        void (GameplayController::*leave)();
        const char* scene;
        bool showLevels;
    };
    for (const Case& c : {Case{3, &GameplayController::Next, "LevelSelection", true},
                          Case{11, &GameplayController::Next, "MainMenu", false},
                          Case{4, &GameplayController::Home, "MainMenu", false},
                          Case{5, &GameplayController::Retry, "Gameplay", false}}) {
        RaceFixture f;
        f.Start(c.level);
        // Marks this race, so that the 2 found after a retry can only come from a new one.
        f.race().missile1 = 0;
        (f.race().*c.leave)();
        // The loading panel is checked before the next frame, because that frame replaces the
        // scene it belongs to.
        EXPECT_TRUE(f.race().loadingPanel->activeSelf());
        f.run.RunFrames(1);
        EXPECT_EQ(f.engine.scenes().activeScene(), c.scene);
        EXPECT_EQ(f.prefs().showLevels, c.showLevels);
        if (std::string(c.scene) == "Gameplay") {
            f.run.RunFrames(2);
            EXPECT_EQ(f.race().missile1, 2);  // a retry starts afresh
            // A new race's clock ticks one frame after its start, so 1 is the sign of a fresh
            // clock here, not 0.
            EXPECT_EQ(f.race().timePassed, 1.0f);
        }
    }
}

// Loading a missile spends the stock only when nothing is lost: never over another held item, and
// onto the same kind as one more shot.
TEST(RaceFlowTest, MissileLoadingSpendsTheStockAndNeverLosesTheHeldItem) {
    RaceFixture f;
    f.Start(1);
    // Missiles work only once the race is on; earlier, an unchanged stock would not show that the
    // held item was the reason.
    f.RunPastCountdown();
    auto* input = f.engine.FindObjectOfType<Torvane::InputManager>();
    auto* caster = f.race().player->GetComponent<Torvane::ItemCaster>();
    auto* boost = f.engine.FindObjectOfType<Torvane::BoostItem>();
    caster->GiveItem(boost, 3);
    input->Missile2();
    EXPECT_EQ(f.race().missile2, 2);
    EXPECT_EQ(caster->item.get(), boost);
    EXPECT_EQ(caster->ammo, 3);
    caster->GiveItem(boost, 0);  // used up
    input->Missile2();
    EXPECT_EQ(f.race().missile2, 1);
    EXPECT_EQ(caster->item.get(), input->missile2.get());
    EXPECT_EQ(caster->ammo, 1);
    // The same kind is already loaded, so the last missile of the stock joins it: the stock goes
    // from 1 to 0 and the ammo from 1 to 2.
    input->Missile2();
    EXPECT_EQ(caster->ammo, 2);
    input->Missile2();  // the stock is empty now: nothing changes
    EXPECT_EQ(f.race().missile2, 0);
    EXPECT_FALSE(f.race().missileBtn2->interactable);
    EXPECT_TRUE(f.race().missileBtn1->interactable);
    EXPECT_EQ(f.race().missle2Text->text, "0");
}

TEST(RaceFlowTest, MissilePickupAddsOneAndHidesItself) {
    RaceFixture f;
    f.Start(1);
    eng::SceneObject& pickup = f.Find("MissilePickup");
    auto* aiKart = f.engine.FindWithTag("AiCar");
    f.Touch(*aiKart, pickup);  // computer karts leave it alone
    // The three kinds are added up, 2 of each making 6, so the test holds whichever kind the
    // pickup gives.
    EXPECT_EQ(f.race().missile1 + f.race().missile2 + f.race().missile3, 6);
    f.Touch(*f.race().player, pickup);
    EXPECT_EQ(f.race().missile1 + f.race().missile2 + f.race().missile3, 7);
    // On being taken, the pickup switches off its second child at once but keeps the first, and
    // the whole object goes about two seconds later.
    EXPECT_TRUE(pickup.transform().GetChild(0).object().activeSelf());
    EXPECT_FALSE(pickup.transform().GetChild(1).object().activeSelf());
    f.run.RunSeconds(2.1);
    EXPECT_FALSE(pickup.activeSelf());
}

// A coin pays the player once, as the rules say, and leaves the track; a computer kart driving
// through one takes nothing and leaves it there.
TEST(RaceFlowTest, ACoinPaysThePlayerOnceAndComputerKartsNothing) {
    RaceFixture f;
    f.Start(1);
    eng::SceneObject& coin = f.Find("Coin");
    const int before = f.prefs().totalCoinsValue;
    eng::SceneObject& computer = *f.engine.FindWithTag("AiCar");
    f.Touch(computer, coin);
    EXPECT_EQ(f.race().coinsCollected, 0);
    EXPECT_EQ(f.prefs().totalCoinsValue, before);
    ASSERT_EQ(f.engine.Find("Coin"), &coin);
    const eng::Vec3 at = coin.transform().position();
    computer.transform().SetPosition(at + eng::Vec3(0, 0.8f, 12));
    f.Touch(*f.race().player, coin);
    EXPECT_EQ(f.race().coinsCollected, 1);
    EXPECT_EQ(f.prefs().totalCoinsValue, before + f.race().rules.coinReward);
    // Driving back over the spot pays nothing more.
    f.race().player->transform().SetPosition(at + eng::Vec3(0, 5, 0));
    f.run.RunFrames(3);
    f.race().player->transform().SetPosition(at + eng::Vec3(0, 0.8f, 0));
    f.run.RunFrames(3);
    EXPECT_EQ(f.race().coinsCollected, 1);
    EXPECT_EQ(f.prefs().totalCoinsValue, before + f.race().rules.coinReward);
}

// The coins picked up were paid as they were taken; the win panel shows them beside the reward, so
// its line adds up to what the race paid.
TEST(RaceFlowTest, TheWinPanelShowsThePickedUpCoinsBesideTheReward) {
    struct Case {
        int coins;
        const char* text;
    };
    for (const Case& c : {Case{0, "奖励 : 2000"}, Case{11, "奖励 2000 + 拾取 550"}}) {
        SCOPED_TRACE(c.text);
        RaceFixture f;
        f.Start(1);
        const int before = f.prefs().totalCoinsValue;
        for (int i = 0; i < c.coins; ++i) f.race().PickupCoin();
        f.FinishRace(*f.race().player);
        f.run.RunSeconds(2.2);
        ASSERT_TRUE(f.race().completePanel->activeSelf());
        EXPECT_EQ(f.race().rewardTextComplete->text, c.text);
        EXPECT_EQ(f.prefs().totalCoinsValue, before + 2000 + 50 * c.coins);
        // The panel's coin count is the total after the pay.
        for (const auto& t : f.race().coinTexts)
            EXPECT_EQ(t->text, std::to_string(f.prefs().totalCoinsValue));
    }
}

namespace {
// The result panel's buttons that show, left to right, by their captions.
std::vector<std::string> WaysOut(const eng::SceneObject& panel) {
    std::vector<std::pair<float, std::string>> shown;
    for (const char* name : {"NextButton", "HomeButton", "RetryButton"}) {
        const eng::Transform* t = panel.transform().Find(name);
        if (!t || !t->object().activeSelf()) continue;
        shown.emplace_back(t->object().GetComponent<eng::UiRect>()->anchoredPosition.x,
                           t->object().GetComponentInChildren<eng::Text>()->text);
    }
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> captions;
    for (auto& s : shown) captions.push_back(s.second);
    return captions;
}
}  // namespace

// After a loss the way on is the race again, in the main colour; Next shows only where it leads to
// something open. Free mode is raced for itself: no "failed", and its Next is the level list.
TEST(RaceFlowTest, AResultPanelOffersOnlyTheWaysThatLeadSomewhere) {
    enum class End { Won, Second, Ended };
    struct Case {
        const char* name;
        int level, mode, unlocked;
        End end;
        const char* title;
        std::vector<std::string> row;  // left to right; the first in the main colour
    };
    const Case cases[] = {
        {"lost, the next level locked", 2, 2, 2, End::Second, "失败", {"重试", "主页"}},
        {"lost, the next level open", 2, 2, 5, End::Second, "失败", {"重试", "主页", "下一关"}},
        {"lost the last level", 11, 2, 11, End::Second, "失败", {"重试", "主页"}},
        {"won", 2, 2, 2, End::Won, "胜利!", {"下一关", "主页", "重试"}},
        {"won the last level", 11, 2, 11, End::Won, "胜利!", {"主页", "重试"}},
        {"free mode, second", 1, 1, 5, End::Second, "完赛", {"再来一次", "主页", "关卡列表"}},
        {"free mode, ended", 1, 1, 5, End::Ended, "比赛结束", {"再来一次", "主页", "关卡列表"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceFixture f;
        f.engine.Service<eng::SettingsStore>().SetInt("LevelUnlocked1", c.unlocked);
        f.prefs().PlayerPrefTotalLevelsUnlocked1();
        f.Start(c.level, c.mode);
        if (c.end == End::Second) {
            for (eng::SceneObject* o : f.engine.FindAllWithTag("AiCar"))
                if (o->GetComponent<Torvane::Kart>()) {
                    f.FinishRace(*o);
                    break;
                }
        }
        if (c.end == End::Ended) {
            f.race().gameFail();
        } else {
            f.FinishRace(*f.race().player);
        }
        f.run.RunSeconds(2.5);
        eng::SceneObject& panel = *(c.end == End::Won ? f.race().completePanel : f.race().failedPanel);
        ASSERT_TRUE(panel.activeSelf());
        EXPECT_EQ(panel.transform().Find("Title")->object().GetComponent<eng::Text>()->text, c.title);
        const std::vector<std::string> row = WaysOut(panel);
        EXPECT_EQ(row, c.row);
        for (const char* name : {"NextButton", "HomeButton", "RetryButton"}) {
            const eng::SceneObject& b = panel.transform().Find(name)->object();
            if (!b.activeSelf()) continue;
            const bool main = b.GetComponentInChildren<eng::Text>()->text == c.row.front();
            const eng::Color face = b.GetComponent<eng::Image>()->color;
            const eng::Color want = main ? screens::ui::Theme::kButton : screens::ui::Theme::kButtonAlt;
            EXPECT_EQ(std::tie(face.r, face.g, face.b), std::tie(want.r, want.g, want.b)) << name;
        }
    }
}
