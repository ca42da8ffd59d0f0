#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/store/MemoryStore.h"
#include "progress/PlayerPrefsController.h"

using namespace eng;

namespace {

// A memory store that counts how often it is reached, to prove a component left it alone.
class CountingStore final : public SettingsStore {
public:
    MemoryStore inner;
    mutable int calls = 0;
    bool HasKey(std::string_view key) const override { return ++calls, inner.HasKey(key); }
    int32_t GetInt(std::string_view key) const override { return ++calls, inner.GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override { ++calls, inner.SetInt(key, value); }
};

struct PrefsFixture : ::testing::Test {
    Engine engine;
    HeadlessRunner run{engine};
    CountingStore* store = nullptr;

    void SetUp() override {
        auto counting = std::make_unique<CountingStore>();
        store = counting.get();
        engine.Install<SettingsStore>(std::move(counting));
        // Every scene carries a copy, as each one could be the first the app loads.
        for (const char* scene : {"Splash", "MainMenu"})
            engine.scenes().Register(scene, [scene](Engine& e) {
                e.CreateObject(std::string("Prefs in ") + scene).AddComponent<PlayerPrefsController>();
            });
    }

    // Loads a scene and lets its components start.
    void Load(const char* scene) {
        engine.scenes().Load(scene);
        run.RunFrames(2);
    }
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
    EXPECT_EQ(store->inner.size(), 9u);  // no per-item key yet
    EXPECT_FALSE(prefs.isRateUs);
    EXPECT_TRUE(prefs.isMusicOn);
    EXPECT_TRUE(prefs.isSoundOn);
    EXPECT_EQ(prefs.totalCoinsValue, 0);
    EXPECT_EQ(prefs.totalLevelsUnlocked1, 1);
    EXPECT_EQ(prefs.totalLevelsUnlocked2, 1);
    EXPECT_EQ(prefs.currentAnimal, 1);
    EXPECT_EQ(prefs.currentPlayer, 0);
}

TEST_F(PrefsFixture, LaterLaunchesKeepStoredValues) {
    store->inner.SetInt("MusicOn", 0);  // switched off in an earlier run
    store->inner.SetInt("SoundOn", 2);  // any value but 0 reads as on
    store->inner.SetInt("RateUs", -1);
    store->inner.SetInt("TotalCoins", 1234);
    store->inner.SetInt("LevelUnlocked1", 5);
    PlayerPrefsController& prefs = Boot();
    EXPECT_EQ(Stored("MusicOn"), 0);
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
    prefs.PlayerPrefAnimalData(2);
    for (const char* base :
         {"Player", "PlayerSpeedUpgrade", "PlayerBrakingUpgrade", "PlayerHandlingUpgrade"}) {
        for (int n = 1; n <= 3; ++n) {
            EXPECT_TRUE(Has(base + std::to_string(n))) << base << n;
            EXPECT_EQ(Stored(base + std::to_string(n)), 0);
        }
        EXPECT_FALSE(Has(std::string(base) + "0")) << base;
        EXPECT_FALSE(Has(std::string(base) + "4")) << base;
    }
    EXPECT_TRUE(Has("Animal1"));
    EXPECT_TRUE(Has("Animal2"));
    EXPECT_FALSE(Has("Animal0"));
    EXPECT_FALSE(Has("Animal3"));
    EXPECT_EQ(store->inner.size(), 9u + 12u + 2u);
    EXPECT_EQ(prefs.temp, 3);  // the loop counter is the field: one past the last call's count
}

TEST_F(PrefsFixture, AnExistingOwnershipKeySkipsThatNumberAltogether) {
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
    EXPECT_TRUE(prefs.CheckPlayerData(0));
    prefs.SetPlayerData(0);
    EXPECT_EQ(Stored("Player0"), 1);
    EXPECT_FALSE(prefs.CheckPlayerData(0));
    store->inner.SetInt("Player1", 7);
    EXPECT_FALSE(prefs.CheckPlayerData(1));  // anything but 0 is owned

    EXPECT_TRUE(prefs.CheckAnimalData(2));
    prefs.SetAnimalData(2);
    EXPECT_FALSE(prefs.CheckAnimalData(2));
    EXPECT_TRUE(prefs.CheckAnimalData(1));
}

TEST_F(PrefsFixture, CoinsAndLevelsChangeTheStoredValueNotTheCopy) {
    PlayerPrefsController& prefs = Boot();
    store->inner.SetInt("TotalCoins", 100);  // the coin store writes directly
    EXPECT_EQ(prefs.totalCoinsValue, 0);
    prefs.AddTotalCoins(5000);
    EXPECT_EQ(Stored("TotalCoins"), 5100);
    EXPECT_EQ(prefs.totalCoinsValue, 5100);
    prefs.SubtractTotalCoins(6000);  // the screens check the price; the store just records
    EXPECT_EQ(prefs.totalCoinsValue, -900);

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
    prefs.CallOperation("AddTotalCoins", "25o");
    EXPECT_EQ(prefs.totalCoinsValue, 250);
    EXPECT_TRUE(log->Contains("AddTotalCoins: argument '25o' is not a whole number", LogLevel::Error));
}

TEST_F(PrefsFixture, TheFirstInstanceSurvivesSceneLoadsAndLaterCopiesDestroyThemselves) {
    PlayerPrefsController& first = Boot();
    first.currentLevel = 3;  // run-time choices travel with the instance
    store->calls = 0;

    Load("MainMenu");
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

}  // namespace
