/*
 * Exercises the component that holds saved progress against a counting store in memory, a store
 * that can be told to fail, and a real SQLite file. A store is installed in an Engine first, then
 * the controller is created and frames are run, so that its start-up creates absent keys and fills
 * its public copies. The tests then write to the store directly or call the controller's
 * operations and compare the stored value with the copy. Operations work from the stored value and
 * refresh the copy afterwards. A reward that fails to be written stays owed and is retried, while
 * a purchase happens as a whole or not at all.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "progress/PlayerPrefsController.h"
#include "progress/SaveStatusLine.h"
#include "support/FlakyStore.h"

using namespace eng;

namespace {

// A memory store that counts how often it is reached, to prove a component left it alone.
class CountingStore final : public SettingsStore {
public:
    // Tests read and write this one directly, so their own accesses do not add to calls.
    MemoryStore inner;
    // Mutable because HasKey and GetInt are const and still have to count.
    mutable int calls = 0;
    // The comma operator raises the count first and then yields the inner store's answer.
    bool HasKey(std::string_view key) const override { return ++calls, inner.HasKey(key); }
    int32_t GetInt(std::string_view key) const override { return ++calls, inner.GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override { ++calls, inner.SetInt(key, value); }
};

struct PrefsFixture : ::testing::Test {
    Engine engine;
    // Holds a reference to engine, so it must be declared after it: members are built in order of
    // declaration and destroyed in reverse.
    HeadlessRunner run{engine};
    // Not an owner: the engine holds the store once SetUp has moved it there.
    CountingStore* store = nullptr;

    void SetUp() override {
        auto counting = std::make_unique<CountingStore>();
        // Taken before the move below, which leaves counting null.
        store = counting.get();
        engine.Install<SettingsStore>(std::move(counting));
        // Every scene carries a copy, as each one could be the first the app loads.
        for (const char* scene : {"Splash", "MainMenu"})
            engine.scenes().Register(scene, [scene](Engine& e) {
                // The object's name records which scene it came from, so a later Find can tell the
                // surviving copy from the destroyed one.
                e.CreateObject(std::string("Prefs in ") + scene).AddComponent<PlayerPrefsController>();
            });
    }

    // Loads a scene and lets its components start.
    void Load(const char* scene) {
        engine.scenes().Load(scene);
        run.RunFrames(2);
    }
    // Start-up reads the store in here, so a test that wants values from an earlier launch must
    // put them in store->inner before calling this.
    PlayerPrefsController& Boot() {
        Load("Splash");
        return *PlayerPrefsController::instance(engine);
    }
    int32_t Stored(const std::string& key) const { return store->inner.GetInt(key); }
    bool Has(const std::string& key) const { return store->inner.HasKey(key); }
};

TEST_F(PrefsFixture, FirstLaunchCreatesTheStartUpKeysAndLoadsTheCopies) {
    PlayerPrefsController& prefs = Boot();
    const std::pair<const char*, int32_t> startUp[] = {
        {"TotalCoins", 0},
        {"RateUs", 0},
        {"MusicOn", 1},
        {"SoundOn", 1},
        {"LevelUnlocked1", 1},
        {"LevelUnlocked2", 1},
        {"PlayerSpeedUpgrade", 0},
        {"PlayerBrakingUpgrade", 0},
        {"PlayerHandlingUpgrade", 0},
    };
    for (auto [key, value] : startUp) {
        EXPECT_TRUE(Has(key)) << key;
        EXPECT_EQ(Stored(key), value) << key;
    }
    // The size equals the number of rows above, so start-up wrote nothing besides them.
    EXPECT_EQ(store->inner.size(), 9u);  // no per-item key yet
    EXPECT_FALSE(prefs.isRateUs);
    EXPECT_TRUE(prefs.isMusicOn);
    EXPECT_TRUE(prefs.isSoundOn);
    EXPECT_EQ(prefs.totalCoinsValue, 0);
    EXPECT_EQ(prefs.totalLevelsUnlocked1, 1);
    EXPECT_EQ(prefs.totalLevelsUnlocked2, 1);
    // No key among the nine belongs to these two. Their values are the component's own starting
    // values, and they differ: 1 for the animal and 0 for the player.
    EXPECT_EQ(prefs.currentAnimal, 1);
    EXPECT_EQ(prefs.currentPlayer, 0);
}

TEST_F(PrefsFixture, LaterLaunchesKeepStoredValues) {
    store->inner.SetInt("MusicOn", 0);  // switched off in an earlier run
    store->inner.SetInt("SoundOn", 2);  // any value but 0 reads as on
    // A negative value also counts as on, because the test is against 0 and not for a positive
    // number.
    store->inner.SetInt("RateUs", -1);
    store->inner.SetInt("TotalCoins", 1234);
    store->inner.SetInt("LevelUnlocked1", 5);
    PlayerPrefsController& prefs = Boot();
    EXPECT_EQ(Stored("MusicOn"), 0);
    // The copy becomes true, but the stored 2 is not tidied to 1: start-up leaves existing keys as
    // they are.
    EXPECT_EQ(Stored("SoundOn"), 2);
    EXPECT_FALSE(prefs.isMusicOn);
    EXPECT_TRUE(prefs.isSoundOn);
    EXPECT_TRUE(prefs.isRateUs);
    EXPECT_EQ(prefs.totalCoinsValue, 1234);
    EXPECT_EQ(prefs.totalLevelsUnlocked1, 5);
}

TEST_F(PrefsFixture, PerItemKeysRunFromOneToCount) {
    PlayerPrefsController& prefs = Boot();
    prefs.PlayerPrefPlayerData(3);
    // Called last on purpose: its count of 2 is what leaves temp at 3 below.
    prefs.PlayerPrefAnimalData(2);
    for (const char* base :
         {"Player", "PlayerSpeedUpgrade", "PlayerBrakingUpgrade", "PlayerHandlingUpgrade"}) {
        for (int n = 1; n <= 3; ++n) {
            EXPECT_TRUE(Has(base + std::to_string(n))) << base << n;
            EXPECT_EQ(Stored(base + std::to_string(n)), 0);
        }
        // The numbers start at 1 and end at the count, so neither neighbour may appear. The
        // start-up keys such as PlayerSpeedUpgrade carry no number and are not part of this range.
        EXPECT_FALSE(Has(std::string(base) + "0")) << base;
        EXPECT_FALSE(Has(std::string(base) + "4")) << base;
    }
    EXPECT_TRUE(Has("Animal1"));
    EXPECT_TRUE(Has("Animal2"));
    EXPECT_FALSE(Has("Animal0"));
    EXPECT_FALSE(Has("Animal3"));
    // The nine start-up keys, four bases for three players, and two animals make 23.
    EXPECT_EQ(store->inner.size(), 9u + 12u + 2u);
    EXPECT_EQ(prefs.temp, 3);  // the loop counter is the field: one past the last call's count
}

TEST_F(PrefsFixture, AnExistingOwnershipKeySkipsThatNumberAltogether) {
    // The ownership key alone decides what happens to a number. Player2 exists, so its three
    // upgrade keys are not created. Player1 does not, so its upgrade level of 2 is overwritten
    // with 0 although that key was already there.
    store->inner.SetInt("Player2", 1);
    store->inner.SetInt("PlayerSpeedUpgrade1", 2);
    PlayerPrefsController& prefs = Boot();
    prefs.PlayerPrefPlayerData(3);
    EXPECT_EQ(Stored("Player2"), 1);
    for (const char* base : {"PlayerSpeedUpgrade2", "PlayerBrakingUpgrade2", "PlayerHandlingUpgrade2"})
        EXPECT_FALSE(Has(base)) << base;
    EXPECT_EQ(Stored("PlayerSpeedUpgrade1"), 0);  // Player1 was absent, so its keys are (re)written
    EXPECT_TRUE(Has("PlayerHandlingUpgrade3"));
}

TEST_F(PrefsFixture, OwnershipChecksReadTrueWhenNotOwned) {
    PlayerPrefsController& prefs = Boot();
    // An absent key reads as 0, and 0 gives true, so no key has to be created before asking.
    // Number 0 works here as well, although the creating loop starts at 1.
    EXPECT_TRUE(prefs.CheckPlayerData(0));
    prefs.SetPlayerData(0);
    EXPECT_EQ(Stored("Player0"), 1);
    EXPECT_FALSE(prefs.CheckPlayerData(0));
    store->inner.SetInt("Player1", 7);
    EXPECT_FALSE(prefs.CheckPlayerData(1));  // anything but 0 is owned

    // Animals follow the same rule, and setting number 2 must leave number 1 unowned.
    EXPECT_TRUE(prefs.CheckAnimalData(2));
    prefs.SetAnimalData(2);
    EXPECT_FALSE(prefs.CheckAnimalData(2));
    EXPECT_TRUE(prefs.CheckAnimalData(1));
}

TEST_F(PrefsFixture, CoinsAndLevelsChangeTheStoredValueNotTheCopy) {
    PlayerPrefsController& prefs = Boot();
    store->inner.SetInt("TotalCoins", 100);  // the coin store writes directly
    // A direct write does not reach the copy. AddTotalCoins must therefore start from the stored
    // 100 to arrive at 5100; starting from the copy would give 5000 and lose the 100.
    EXPECT_EQ(prefs.totalCoinsValue, 0);
    prefs.AddTotalCoins(5000);
    EXPECT_EQ(Stored("TotalCoins"), 5100);
    EXPECT_EQ(prefs.totalCoinsValue, 5100);
    prefs.SubtractTotalCoins(6000);  // more than there is: the balance stops at 0
    EXPECT_EQ(prefs.totalCoinsValue, 0);
    EXPECT_EQ(Stored("TotalCoins"), 0);

    // The copy still says 1, so the expected 5 shows that unlocking counts from the stored 4. The
    // second level count is separate and goes from its own 1 to 2.
    store->inner.SetInt("LevelUnlocked1", 4);
    prefs.UnlockNextLevel1();
    EXPECT_EQ(prefs.totalLevelsUnlocked1, 5);
    prefs.UnlockNextLevel2();
    EXPECT_EQ(Stored("LevelUnlocked2"), 2);
    EXPECT_EQ(prefs.totalLevelsUnlocked2, 2);
}

TEST_F(PrefsFixture, UpgradesCountUpFromTheStoredLevel) {
    PlayerPrefsController& prefs = Boot();
    struct Case {
        const char* key;
        // The argument is the item's number, not the new level: each call adds one to what is
        // stored for that item.
        void (PlayerPrefsController::*set)(int32_t);
        int32_t PlayerPrefsController::*copy;
    };
    const Case cases[] = {
        {"PlayerSpeedUpgrade1", &PlayerPrefsController::SetSpeedUpgrade,
         &PlayerPrefsController::speedUpgradeValue},
        {"PlayerBrakingUpgrade1", &PlayerPrefsController::SetBrakingUpgrade,
         &PlayerPrefsController::brakingUpgradeValue},
        {"PlayerHandlingUpgrade1", &PlayerPrefsController::SetHandlingUpgrade,
         &PlayerPrefsController::handlingUpgradeValue},
    };
    for (const Case& c : cases) {
        store->inner.SetInt(c.key,
                            3);  // the top level: the garage does not offer more, the store does not cap
        (prefs.*c.set)(1);
        EXPECT_EQ(Stored(c.key), 4) << c.key;
        EXPECT_EQ(prefs.*c.copy, 4) << c.key;
    }
    // Each check reloads the copy for the item asked about, so speedUpgradeValue drops from item
    // 1's 4 to item 0's 0.
    EXPECT_EQ(prefs.CheckSpeedUpgrade(0), 0);  // absent reads 0, and the copy follows the last check
    EXPECT_EQ(prefs.speedUpgradeValue, 0);
}

TEST_F(PrefsFixture, SwitchesWriteTheirFlagAndReloadTheCopy) {
    PlayerPrefsController& prefs = Boot();
    struct Case {
        const char* operation;
        const char* key;
        int32_t stored;
        bool PlayerPrefsController::*copy;
    };
    // The order matters. Music and sound start at 1 and the rating flag at 0, so each call has to
    // change the stored value, and one that did nothing would be noticed.
    const Case cases[] = {
        {"SetMusicOff", "MusicOn", 0, &PlayerPrefsController::isMusicOn},
        {"SetMusicOn", "MusicOn", 1, &PlayerPrefsController::isMusicOn},
        {"SetSoundOff", "SoundOn", 0, &PlayerPrefsController::isSoundOn},
        {"SetSoundOn", "SoundOn", 1, &PlayerPrefsController::isSoundOn},
        {"SetRateUs", "RateUs", 1, &PlayerPrefsController::isRateUs},
        {"UnSetRateUs", "RateUs", 0, &PlayerPrefsController::isRateUs},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(prefs.CallOperation(c.operation)) << c.operation;  // as a button binding would
        EXPECT_EQ(Stored(c.key), c.stored) << c.operation;
        EXPECT_EQ(prefs.*c.copy, c.stored != 0) << c.operation;
    }
}

TEST_F(PrefsFixture, BindingsWithANumberParseItAndReportBadOnes) {
    PlayerPrefsController& prefs = Boot();
    ASSERT_TRUE(prefs.CallOperation("AddTotalCoins", "250"));
    EXPECT_EQ(prefs.totalCoinsValue, 250);
    ScopedLogCapture log;
    // The last character is a letter. Reading just the leading digits would add 25 and give 275,
    // so the whole argument must be refused and the balance stay at 250.
    prefs.CallOperation("AddTotalCoins", "25o");
    EXPECT_EQ(prefs.totalCoinsValue, 250);
    EXPECT_TRUE(log->Contains("AddTotalCoins: argument '25o' is not a whole number", LogLevel::Error));
}

TEST_F(PrefsFixture, TheFirstInstanceSurvivesSceneLoadsAndLaterCopiesDestroyThemselves) {
    PlayerPrefsController& first = Boot();
    first.currentLevel = 3;  // run-time choices travel with the instance
    // Clears the calls made by the first instance's own start-up, so the later comparison with 0
    // covers just the scene load.
    store->calls = 0;

    Load("MainMenu");
    // Compares addresses: the same object must still be the instance, not a new one holding equal
    // values.
    EXPECT_EQ(PlayerPrefsController::instance(engine).get(), &first);
    EXPECT_NE(engine.Find("Prefs in Splash"), nullptr);
    EXPECT_EQ(engine.Find("Prefs in MainMenu"), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<PlayerPrefsController>().size(), 1u);
    EXPECT_EQ(first.currentLevel, 3);
    EXPECT_EQ(store->calls, 0);  // the copy's start-up never ran

    Load("Splash");  // going back does not duplicate it either
    EXPECT_EQ(PlayerPrefsController::instance(engine).get(), &first);
    EXPECT_EQ(engine.FindObjectsOfType<PlayerPrefsController>().size(), 1u);
}

TEST_F(PrefsFixture, CoinsSaturateAtTheLimitsAndNeverGoNegative) {
    PlayerPrefsController& prefs = Boot();
    // The first row would reach 2147515000, past the 32-bit limit of 2147483647, so the sum has to
    // be capped rather than wrap. INT32_MIN has no positive counterpart in 32 bits: taking it from
    // 300 is 2147483948 in wider arithmetic, which is capped as well. The old balance of -4500 is
    // first raised to 0, so adding 2000 gives 2000 and not -2500.
    struct Case {
        const char* what;
        int32_t stored;
        void (PlayerPrefsController::*change)(int32_t);
        int32_t by;
        int32_t after;
    } cases[] = {
        {"a coin pack near the limit", 2147480000, &PlayerPrefsController::AddTotalCoins, 35000, INT32_MAX},
        {"a race win at the limit", INT32_MAX, &PlayerPrefsController::AddTotalCoins, 2000, INT32_MAX},
        {"a price above the balance", 300, &PlayerPrefsController::SubtractTotalCoins, 4500, 0},
        {"taking away the most negative amount adds", 300, &PlayerPrefsController::SubtractTotalCoins,
         INT32_MIN, INT32_MAX},
        {"adding a negative amount", 300, &PlayerPrefsController::AddTotalCoins, -1000, 0},
        {"an old negative balance counts as none", -4500, &PlayerPrefsController::AddTotalCoins, 2000, 2000},
    };
    for (const Case& c : cases) {
        // Written straight to the store, so each row starts from its own balance whatever the
        // previous one left.
        store->inner.SetInt("TotalCoins", c.stored);
        (prefs.*c.change)(c.by);
        EXPECT_EQ(Stored("TotalCoins"), c.after) << c.what;
        EXPECT_EQ(prefs.totalCoinsValue, c.after) << c.what;
    }
}

TEST_F(PrefsFixture, CopiesOutsideTheirRangeAreReportedOnceAndLeftInTheStore) {
    store->inner.SetInt("TotalCoins", -4500);  // left by a version that let it go negative
    store->inner.SetInt("LevelUnlocked1", 0);
    ScopedLogCapture log;
    PlayerPrefsController& prefs = Boot();
    EXPECT_EQ(prefs.totalCoinsValue, 0);
    EXPECT_EQ(prefs.totalLevelsUnlocked1, 1);  // the first level is always there
    // Reads the same bad value a second time. The copy is corrected again, but the message must
    // not be repeated, hence the count of 1 below.
    prefs.PlayerPrefTotalCoin();
    EXPECT_EQ(
        log->Count("progress: 'TotalCoins' is stored as -4500, outside 0..2147483647; counted as 0 until it "
                   "next changes"),
        1);
    // Correcting a copy does not touch the store. The bad values stay there until an operation
    // writes a new one, as the unlock below does.
    EXPECT_EQ(Stored("TotalCoins"), -4500);
    EXPECT_EQ(Stored("LevelUnlocked1"), 0);
    prefs.UnlockNextLevel1();  // winning level 1 counts from the first level
    EXPECT_EQ(Stored("LevelUnlocked1"), 2);
}

// A first launch whose start-up writes all failed: the level counts are not in the save at all,
// which the log says as such rather than calling them stored zeros.
TEST(PrefsOnAFlakyStore, AKeyMissingFromTheSaveIsLoggedAsMissing) {
    Engine engine;
    HeadlessRunner run(engine);
    auto flaky = std::make_unique<test::FlakyStore>();
    // Set before the controller starts, so that its start-up writes fail.
    flaky->failing = StoreProblem::Busy;
    engine.Install<SettingsStore>(std::move(flaky));
    ScopedLogCapture log;
    auto& prefs = engine.CreateObject("Prefs").AddComponent<PlayerPrefsController>();
    run.RunFrames(1);
    EXPECT_EQ(prefs.totalLevelsUnlocked1, 1);
    EXPECT_EQ(log->Count("progress: 'LevelUnlocked1' is not in the save; counted as 1 until it is written"),
              1);
    // A missing key and a stored 0 both read as 0 through GetInt, so the controller has to tell
    // them apart before choosing its message.
    EXPECT_FALSE(log->Contains("'LevelUnlocked1' is stored as"));
}

TEST(PrefsOnAFile, TextAndHugeValuesInTheSaveAreCountedSoundlyAndRaceRewardsStillWork) {
    // Values a player typed into the save with the sqlite3 tool.
    TempDir dir;
    { eng::SqliteStore(dir.path).SetInt("MusicOn", 1); }
    // The store above is opened and closed first so that the file and its table exist when the
    // rows are inserted directly.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "settings.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "INSERT INTO settings VALUES('TotalCoins', 99999999999), ('LevelUnlocked1', 'five')",
                 nullptr, nullptr, nullptr);
    // This connection is closed before the engine's store opens the same file.
    sqlite3_close(db);
    // Declared after dir, so the engine and the store it owns are destroyed before the directory
    // object is.
    Engine engine;
    engine.Install<SettingsStore>(std::make_unique<eng::SqliteStore>(dir.path));
    HeadlessRunner run(engine);
    ScopedLogCapture quiet;
    PlayerPrefsController& prefs = engine.CreateObject("Prefs").AddComponent<PlayerPrefsController>();
    run.RunFrames(1);
    // The number is too large for 32 bits and is capped at INT32_MAX. The text 'five' is not read
    // as a number at all, so the level count falls back to 1.
    EXPECT_EQ(prefs.totalCoinsValue, INT32_MAX);
    EXPECT_EQ(prefs.totalLevelsUnlocked1, 1);
    // At the cap a reward changes nothing, while the unlock counts from the fallback of 1 and
    // replaces the text with 2.
    prefs.AddTotalCoins(2000);
    prefs.UnlockNextLevel1();
    EXPECT_EQ(prefs.totalCoinsValue, INT32_MAX);
    EXPECT_EQ(prefs.totalLevelsUnlocked1, 2);
}

// Starts each test with a working store, a started controller and 6000 coins both stored and
// copied. A test then sets store->failing to choose the moment when saving breaks.
struct FlakyPrefs : ::testing::Test {
    Engine engine;
    HeadlessRunner run{engine};
    test::FlakyStore* store = nullptr;
    PlayerPrefsController* prefs = nullptr;

    void SetUp() override {
        auto flaky = std::make_unique<test::FlakyStore>();
        store = flaky.get();
        engine.Install<SettingsStore>(std::move(flaky));
        prefs = &engine.CreateObject("Prefs").AddComponent<PlayerPrefsController>();
        run.RunFrames(1);
        store->inner.SetInt("TotalCoins", 6000);
        // The line above wrote past the controller, so the copy has to be reloaded to show 6000.
        prefs->PlayerPrefTotalCoin();
    }
};

TEST_F(FlakyPrefs, AFailedRewardIsShownAndWrittenOnALaterTry) {
    ScopedLogCapture log;
    store->failing = StoreProblem::DiskFull;
    prefs->AddTotalCoins(2000);  // the race's win
    prefs->AddTotalCoins(50);    // a coin picked up
    prefs->UnlockNextLevel1();
    EXPECT_EQ(prefs->totalCoinsValue, 6000);  // what the file holds
    // The two failed rewards add up to 2050 and are kept apart from the copy. Adding them to
    // totalCoinsValue already would show coins that the file does not have.
    EXPECT_EQ(prefs->PendingCoins(), 2050);
    // The line joins the store's problem with the coins still owed. The level that is owed too is
    // not mentioned in it.
    EXPECT_EQ(prefs->SaveStatus(), "磁盘已满：进度停在上次存档  奖励 +2050 金币尚未存档，正在重试");
    EXPECT_TRUE(
        log->Contains("progress: a reward to 'TotalCoins' was not saved: settings.db: the test made it fail",
                      LogLevel::Error));
    // Retries wait between tries and stay quiet while the disk is still full.
    const int before = store->failedWrites;
    // Half a wait is too short for a retry, so the number of failed writes must not move. The two
    // further waits that follow leave room for at least one.
    run.RunSeconds(PlayerPrefsController::kRetrySeconds * 0.5);
    EXPECT_EQ(store->failedWrites, before);
    run.RunSeconds(PlayerPrefsController::kRetrySeconds * 2);
    EXPECT_GT(store->failedWrites, before);
    // Two coin rewards and one unlock each logged their first failure. The retries since then
    // raised failedWrites but added no entry.
    EXPECT_EQ(log->entries().size(), 3u);  // the three first failures only
    // Space again: everything owed arrives, once.
    store->failing = StoreProblem::None;
    // One and a half waits are enough for a retry wherever the timer stood. It brings 6000 + 2050
    // = 8050 coins and raises the level count from 1 to 2.
    run.RunSeconds(PlayerPrefsController::kRetrySeconds * 1.5);
    EXPECT_EQ(store->inner.GetInt("TotalCoins"), 8050);
    EXPECT_EQ(store->inner.GetInt("LevelUnlocked1"), 2);
    EXPECT_EQ(prefs->totalCoinsValue, 8050);
    EXPECT_EQ(prefs->totalLevelsUnlocked1, 2);
    EXPECT_EQ(prefs->PendingCoins(), 0);
    EXPECT_EQ(prefs->SaveStatus(), "");
    // Runs on for three more waits to show that a reward is dropped from what is owed once it is
    // written. Otherwise the balance would grow past 8050.
    run.RunSeconds(PlayerPrefsController::kRetrySeconds * 3);
    EXPECT_EQ(store->inner.GetInt("TotalCoins"), 8050);
}

TEST_F(FlakyPrefs, ARetryIsNotHeldBackByAPausedGame) {
    store->failing = StoreProblem::Busy;
    prefs->AddTotalCoins(2000);
    store->failing = StoreProblem::None;
    // With a scale of 0 the game's scaled time stands still, so the wait between retries has to
    // run on time that ignores the scale.
    engine.time().SetTimeScale(0);  // the race's pause panel
    run.RunSeconds(PlayerPrefsController::kRetrySeconds * 1.5);
    EXPECT_EQ(store->inner.GetInt("TotalCoins"), 8000);
}

TEST_F(FlakyPrefs, WhatThePlayerIsToldForEachProblem) {
    const std::pair<StoreProblem, const char*> lines[] = {
        {StoreProblem::None, ""},
        {StoreProblem::ReadOnly, "存档只能读取：本次的进度不会保存"},
        {StoreProblem::DiskFull, "磁盘已满：进度停在上次存档"},
        {StoreProblem::Busy, "存档正被另一个游戏使用"},
        {StoreProblem::Failed, "存档失败：进度停在上次存档"},
    };
    for (auto [problem, line] : lines) {
        // No write happens in between, so the line must follow the store's present state and not
        // the result of the last write. With nothing owed, it has no part about coins.
        store->failing = problem;
        EXPECT_EQ(prefs->SaveStatus(), line);
    }
}

TEST_F(FlakyPrefs, APurchaseThatCannotBeSavedTakesNothing) {
    store->failing = StoreProblem::DiskFull;
    ScopedLogCapture quiet;
    // The balance of 6000 covers the price of 4500, so this result comes from the failed save and
    // not from a lack of coins.
    EXPECT_EQ(prefs->BuyPlayerData(2, 4500), PlayerPrefsController::BuyResult::NotSaved);
    EXPECT_EQ(prefs->BuySpeedUpgrade(0), PlayerPrefsController::BuyResult::NotSaved);
    // Saving works again before the checks, so they show that neither the price nor the item was
    // written, and that no retry completes the purchase later.
    store->failing = StoreProblem::None;
    EXPECT_EQ(store->inner.GetInt("TotalCoins"), 6000);
    EXPECT_TRUE(prefs->CheckPlayerData(2));
    EXPECT_EQ(prefs->CheckSpeedUpgrade(0), 0);
    EXPECT_EQ(prefs->PendingCoins(), 0);  // a purchase is not a reward: nothing is owed
}

TEST_F(PrefsFixture, PurchasesTakeThePriceOnlyTogetherWithWhatItBuys) {
    PlayerPrefsController& prefs = Boot();
    using R = PlayerPrefsController::BuyResult;
    store->inner.SetInt("TotalCoins", 6000);
    // A price equal to the balance is enough and leaves 0. The copy still holds the 0 from
    // start-up at this point, so the purchase has to be judged by the stored 6000.
    EXPECT_EQ(prefs.BuyPlayerData(3, 6000), R::Bought);
    EXPECT_EQ(prefs.totalCoinsValue, 0);
    EXPECT_FALSE(prefs.CheckPlayerData(3));
    EXPECT_EQ(prefs.BuyPlayerData(2, 4500), R::NotEnoughCoins);  // the copy said 6000 a moment ago
    EXPECT_TRUE(prefs.CheckPlayerData(2));
    store->inner.SetInt("TotalCoins", 10000);
    // There are coins enough, so owning the item is what refuses the sale. Nothing is taken, as
    // the final sum starts from the full 10000.
    EXPECT_EQ(prefs.BuyPlayerData(3, 6000), R::AlreadyHave);
    EXPECT_EQ(prefs.BuyAnimalData(1, 1500), R::Bought);
    EXPECT_FALSE(prefs.CheckAnimalData(1));
    for (int32_t level = 0; level < 3; ++level) EXPECT_EQ(prefs.BuyBrakingUpgrade(1), R::Bought);
    EXPECT_EQ(prefs.brakingUpgradeValue, 3);
    EXPECT_EQ(prefs.BuyBrakingUpgrade(1), R::AlreadyHave);                  // no fourth level is sold
    // 10000 less 1500 for the animal and 6000 for the three levels leaves 2500. The refused fourth
    // level adds nothing to the cost.
    EXPECT_EQ(prefs.totalCoinsValue, 10000 - 1500 - (1000 + 2000 + 3000));  // each level its price
}

TEST_F(FlakyPrefs, TheScreensLineShowsOnlyWhileSavingFails) {
    // The component sits on the holder and the strip is a child, so hiding the strip does not
    // switch off the component that must show it again. The text hangs below the strip and is
    // hidden with it.
    SceneObject& holder = engine.CreateObject("SaveStatus");
    auto& line = holder.AddComponent<SaveStatusLine>();
    line.strip = &engine.CreateObject("Strip", &holder.transform());
    line.text = &engine.CreateObject("Text", &line.strip->transform()).AddComponent<Text>();
    // Both pointers are set before this first frame, in which the component already hides the
    // strip because nothing is wrong.
    run.RunFrames(1);
    EXPECT_FALSE(line.strip->activeSelf());
    store->failing = StoreProblem::DiskFull;
    ScopedLogCapture quiet;
    prefs->AddTotalCoins(2000);
    // One frame after the failed reward is enough: the line looks at the status as frames run and
    // is not told of the failure by this test.
    run.RunFrames(1);
    EXPECT_TRUE(line.strip->activeSelf());
    EXPECT_EQ(line.text->text, "磁盘已满：进度停在上次存档  奖励 +2000 金币尚未存档，正在重试");
    store->failing = StoreProblem::None;
    // Long enough for the retry to succeed. With the store working and nothing owed, the status is
    // empty and the strip goes away again.
    run.RunSeconds(PlayerPrefsController::kRetrySeconds * 1.5);
    EXPECT_FALSE(line.strip->activeSelf());
}

}  // namespace
