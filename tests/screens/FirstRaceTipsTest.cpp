// The first race's tips: shown on a fresh store, one at a time, after the countdown, put away by a
// tap or after their time; never again in the next race.
#include <gtest/gtest.h>

#include <string>

#include "control/DrivingAssists.h"
#include "control/ItemCaster.h"
#include "control/KartRespawner.h"
#include "screens/RaceTips.h"
#include "support/RaceFixture.h"

namespace {

screens::FirstRaceTips& Tips(RaceFixture& f) {
    return *f.engine.FindObjectOfType<screens::FirstRaceTips>();
}

std::string TipText(RaceFixture& f) {
    eng::SceneObject* panel = f.engine.Find("TipPanel");
    return panel ? panel->GetComponentInChildren<eng::Text>()->text : "";
}

TEST(FirstRaceTipsTest, AFreshStoreShowsTheTipsOnceInOrderAndTheSecondRaceNone) {
    RaceFixture f;
    f.Start(1);
    f.run.RunSeconds(2);  // the countdown
    EXPECT_EQ(TipText(f), "");
    EXPECT_FALSE(f.prefs().isTipsShown);
    ASSERT_TRUE(f.run.RunUntil([&] { return Tips(f).current() == 0; }, 4));
    EXPECT_EQ(TipText(f), screens::FirstRaceTips::kTips[0]);
    EXPECT_EQ(f.engine.Service<eng::SettingsStore>().GetInt("TipsShown"), 1);
    // A tap puts it away; the next follows after the gap, not before.
    f.Find("TipPanel").GetComponent<eng::Button>()->Click();
    f.run.RunFrames(1);
    EXPECT_EQ(TipText(f), "");
    f.run.RunSeconds(screens::FirstRaceTips::kGapSeconds - 0.5);
    EXPECT_EQ(TipText(f), "");
    ASSERT_TRUE(f.run.RunUntil([&] { return Tips(f).current() == 1; }, 1));
    EXPECT_EQ(TipText(f), screens::FirstRaceTips::kTips[1]);
    // Untouched, each goes by itself; all four come.
    ASSERT_TRUE(f.run.RunUntil([&] { return Tips(f).current() == 3; }, 40));
    ASSERT_TRUE(f.run.RunUntil([&] { return TipText(f).empty(); }, screens::FirstRaceTips::kShowSeconds + 1));
    f.run.RunSeconds(10);
    EXPECT_EQ(TipText(f), "");

    f.Start(1);
    f.run.RunSeconds(30);
    EXPECT_EQ(Tips(f).current(), -1);
    EXPECT_EQ(TipText(f), "");
}

// With auto gas on there is no throttle to hold (on a phone no Gas button at all): the first tip
// must not send the player looking for one.
TEST(FirstRaceTipsTest, WithAutoGasTheFirstTipSaysTheKartDrivesItself) {
    RaceFixture f;
    Torvane::DrivingAssists::Current(f.engine).autoAccelerate = true;
    f.Start(1);
    ASSERT_TRUE(f.run.RunUntil([&] { return Tips(f).current() == 0; }, 6));
    EXPECT_EQ(TipText(f),
              screens::FirstRaceTips::kAutoGasFirstTips[static_cast<int>(screens::InputInUse::Keyboard)]);
    EXPECT_EQ(TipText(f).find("油门 (W)"), std::string::npos);
    Tips(f).Dismiss();
    ASSERT_TRUE(
        f.run.RunUntil([&] { return Tips(f).current() == 1; }, screens::FirstRaceTips::kGapSeconds + 1));
    EXPECT_EQ(TipText(f), screens::FirstRaceTips::kTips[1]);
}

TEST(FirstRaceTipsTest, NoTipOverThePausePanelOrTheResult) {
    RaceFixture f;
    f.Start(1);
    ASSERT_TRUE(f.run.RunUntil([&] { return Tips(f).current() == 0; }, 8));
    f.race().Pause();
    f.run.RunFrames(2);
    EXPECT_EQ(TipText(f), "");
    f.race().Resume();
    ASSERT_TRUE(f.run.RunUntil([&] { return Tips(f).current() == 1; }, 8));
    f.race().gameFail();
    f.run.RunFrames(2);
    EXPECT_EQ(TipText(f), "");
    f.run.RunSeconds(20);
    EXPECT_EQ(Tips(f).current(), -1);
}

// A notice of the race's own (here: the kart put back on the track) is never covered by a tip:
// the tip gives way while it is up, and the same tip comes back after it.
TEST(FirstRaceTipsTest, ATipGivesWayToTheRespawnNoticeAndComesBack) {
    RaceFixture f;
    f.Start(1);
    ASSERT_TRUE(f.run.RunUntil([&] { return Tips(f).current() == 0; }, 8));
    f.race().player->GetComponent<Torvane::KartRespawner>()->Respawn();
    f.run.RunFrames(2);
    ASSERT_NE(f.engine.Find("RespawnNotice"), nullptr);
    EXPECT_EQ(TipText(f), "");
    EXPECT_EQ(Tips(f).current(), -1);
    ASSERT_TRUE(f.run.RunUntil([&] { return f.engine.Find("RespawnNotice") == nullptr; }, 5));
    ASSERT_TRUE(
        f.run.RunUntil([&] { return Tips(f).current() == 0; }, screens::FirstRaceTips::kGapSeconds + 1));
    EXPECT_EQ(TipText(f), screens::FirstRaceTips::kTips[0]);
}

TEST(FirstRaceTipsTest, TheBoostTipComesWithAReserveAndTheItemTipWithAnItem) {
    RaceFixture f;
    f.Start(1);
    ASSERT_TRUE(f.run.RunUntil([&] { return Tips(f).current() == 1; }, 20));
    Tips(f).Dismiss();
    // Well past the gap, nothing in the reserve: no boost tip yet.
    f.run.RunSeconds(screens::FirstRaceTips::kGapSeconds + 2);
    EXPECT_EQ(Tips(f).current(), -1);
    f.player().boostReserve = 1;
    f.run.RunFrames(2);
    EXPECT_EQ(Tips(f).current(), 2);
    Tips(f).Dismiss();
    f.run.RunSeconds(screens::FirstRaceTips::kGapSeconds + 2);
    EXPECT_EQ(Tips(f).current(), -1);
    f.race().player->GetComponent<Torvane::ItemCaster>()->GiveItem(
        f.engine.FindObjectOfType<Torvane::BoostItem>(), 1);
    f.run.RunFrames(2);
    EXPECT_EQ(Tips(f).current(), 3);
}

}  // namespace
