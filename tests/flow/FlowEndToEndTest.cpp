#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/scenes/MenuScenes.h"
#include "platform/TempDir.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "progress/PlayerPrefsController.h"
#include "support/MenuGame.h"

using namespace eng;

namespace {

// What the race scene would read and do on a win, standing in for "Gameplay".
struct RaceStandIn : Component {
    // Static because the component's scene has been replaced by the time the test looks at them.
    // The test expects nonzero values, so zeros would show that the race never started.
    static inline int32_t player = 0, animal = 0, mode = 0, level = 0;
    void OnStart() override {
        PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine());
        player = prefs.currentPlayer;
        animal = prefs.currentAnimal;
        mode = prefs.currentMode;
        level = prefs.currentLevel;
        prefs.AddTotalCoins(2000);
        // Only a win on the newest unlocked level opens another: level 1 with one level unlocked
        // gives two, while replaying an older level changes nothing.
        if (prefs.currentLevel == prefs.totalLevelsUnlocked1) prefs.UnlockNextLevel1();
        prefs.showLevels = true;  // as the race's Next does
        engine().scenes().Load("LevelSelection");
    }
};

TEST(FlowEndToEnd, SplashToRaceAndBackKeepsCoinsOwnershipAndLevels) {
    TempDir dir;
    ScopedLogCapture log;
    {
        // The game owns this store and both end with the block, so the first engine is gone before
        // the second one opens the directory.
        test::MenuGame game(std::make_unique<SqliteStore>(dir.path));
        content::RegisterMenuScenes(game.engine, {.splashSeconds = 1});
        game.engine.scenes().Register("Gameplay",
                                      [](Engine& e) { e.CreateObject("Race").AddComponent<RaceStandIn>(); });
        game.engine.scenes().Load("Splash");
        game.run.RunFrames(1);
        EXPECT_NE(game.engine.Find("Logo"), nullptr);
        game.WaitFor("MainMenu");

        // The desktop host answered InitInterface with the more-games channel.
        EXPECT_EQ(game.TextOf("QuDaoButton"), "更多精彩");
        EXPECT_EQ(game.TextOf("MenuCoins"), "0");
        game.Press("StoreButton");
        game.Press("CoinPack1");
        EXPECT_EQ(game.TextOf("StoreCoins"), "500");
        game.Press("StoreCloseButton");
        EXPECT_EQ(game.TextOf("MenuCoins"), "500");  // the shop keeps the menu's label current
        game.Press("PlayButton");
        game.WaitFor("PlayerSelection");

        // The video plays to its end, then the host grants the garage's 5000 coins.
        game.Press("AddMoneyButton");
        ASSERT_NE(game.engine.Find("AdVideoPanel"), nullptr);
        game.run.RunSeconds(1.5);
        EXPECT_EQ(game.TextOf("GarageCoins"), "5500");
        game.Press("NextButton");  // the second vehicle, locked at 3000
        EXPECT_EQ(game.TextOf("PriceText"), "3000");
        EXPECT_EQ(game.TextOf("ModelName"), "沙滩车");
        game.Press("BuyButton");
        EXPECT_EQ(game.TextOf("BuyText"), "Lets Buy This Vehicle");
        game.Press("BuyWithCoinButton");
        EXPECT_EQ(game.TextOf("GarageCoins"), "2500");
        EXPECT_EQ(game.TextOf("PriceText"), "已解锁");
        game.Press("SpeedUpgrade");
        EXPECT_EQ(game.TextOf("GarageCoins"), "1500");
        game.Press("SelectButton");
        game.Press("AnimalSelectButton");
        game.WaitFor("LevelSelection");

        EXPECT_NE(game.engine.Find("ModeSelectionPanel"), nullptr);
        game.Press("LevelModeButton");
        // The active scene is already LevelSelection, so its name alone could not show that the
        // race has run. Two more loads are expected: Gameplay, then LevelSelection again.
        const uint64_t loads = game.engine.scenes().loadCount();
        game.Press("Level1_1");
        game.WaitFor("LevelSelection", loads + 2);  // through the race and back
        // The current vehicle is numbered from 1, but CheckPlayerData and CheckSpeedUpgrade take
        // an index from 0: the second vehicle is 2 here and 1 in the checks on the reopened store.
        EXPECT_EQ(RaceStandIn::player, 2);
        EXPECT_EQ(RaceStandIn::animal, 1);
        EXPECT_EQ(RaceStandIn::mode, 2);
        EXPECT_EQ(RaceStandIn::level, 1);
        // Back from the race: straight onto the first list.
        EXPECT_NE(game.engine.Find("LevelSelectionPanel1"), nullptr);
        EXPECT_EQ(game.engine.Find("ModeSelectionPanel"), nullptr);
    }
    // Warnings are tolerated; only entries at error level fail the test.
    for (auto& entry : log->entries()) EXPECT_NE(entry.level, LogLevel::Error) << entry.message;
    Engine fresh;
    HeadlessRunner run(fresh);
    // Installed before the controller is created, so that it works on the saved data.
    fresh.Install<SettingsStore>(std::make_unique<SqliteStore>(dir.path));
    auto& prefs = fresh.CreateObject("Prefs").AddComponent<PlayerPrefsController>();
    run.RunFrames(1);
    EXPECT_EQ(prefs.totalCoinsValue, 500 + 5000 - 3000 - 1000 + 2000);
    EXPECT_FALSE(prefs.CheckPlayerData(1));  // owned
    EXPECT_TRUE(prefs.CheckPlayerData(2));
    EXPECT_EQ(prefs.CheckSpeedUpgrade(1), 1);
    EXPECT_EQ(prefs.totalLevelsUnlocked1, 2);
    EXPECT_EQ(prefs.currentPlayer, 0);  // choices are not stored
}

}  // namespace

// After a free-mode race's Next the level list is shown: it is the level mode's, its tiles start
// level races, and it offers the way back to the mode panel.
TEST(FlowEndToEnd, AfterAFreeModeRaceTheLevelListRacesLevelsAndLeadsBackToTheModes) {
    test::MenuGame game(std::make_unique<MemoryStore>());
    content::RegisterMenuScenes(game.engine, {.splashSeconds = 1});
    game.engine.scenes().Register("Gameplay",
                                  [](Engine& e) { e.CreateObject("Race").AddComponent<RaceStandIn>(); });
    game.engine.scenes().Load("MainMenu");  // the progress store starts with the first scene
    game.WaitFor("MainMenu");
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(game.engine);
    // As a free-mode race leaves it: free mode chosen, a level from before, Next pressed.
    prefs.currentMode = 1;
    prefs.currentLevel = 3;
    prefs.showLevels = true;
    game.engine.scenes().Load("LevelSelection");
    game.WaitFor("LevelSelection");
    EXPECT_NE(game.engine.Find("LevelSelectionPanel1"), nullptr);
    EXPECT_EQ(prefs.currentMode, 2);
    const uint64_t loads = game.engine.scenes().loadCount();
    game.Press("Level1_4");
    game.WaitFor("LevelSelection", loads + 2);  // the race, and its Next back here
    EXPECT_EQ(RaceStandIn::mode, 2);
    EXPECT_EQ(RaceStandIn::level, 4);
    game.Press("ModeButton1");
    EXPECT_NE(game.engine.Find("ModeSelectionPanel"), nullptr);
    EXPECT_EQ(game.engine.Find("LevelSelectionPanel1"), nullptr);
}
