#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/scenes/MenuScenes.h"
#include "platform/ads/DesktopRewardedAds.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/bridge/DesktopHost.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Widgets.h"
#include "platform/TempDir.h"
#include "progress/PlayerPrefsController.h"

using namespace eng;

namespace {

// What the race scene would read and do on a win, standing in for "Gameplay".
struct RaceStandIn : Component {
    static inline int32_t player = 0, animal = 0, mode = 0, level = 0;
    void OnStart() override {
        PlayerPrefsController& prefs = *PlayerPrefsController::instance;
        player = prefs.currentPlayer;
        animal = prefs.currentAnimal;
        mode = prefs.currentMode;
        level = prefs.currentLevel;
        prefs.AddTotalCoins(2000);
        if (prefs.currentLevel == prefs.totalLevelsUnlocked1) prefs.UnlockNextLevel1();
        prefs.showLevels = true;  // as the race's Next does
        engine().scenes().Load("LevelSelection");
    }
};

struct Game {
    Engine engine;
    HeadlessRunner run{engine};

    explicit Game(const std::filesystem::path& dataDir) {
        engine.Install<SettingsStore>(std::make_unique<SqliteStore>(dataDir));
        engine.Install(std::make_unique<Application>(engine, [](const std::string&) { return true; }));
        InstallScriptedInput(engine);
        AudioSystem::Install(engine, {.backend = AudioBackendKind::Null});
        DesktopHostSettings host;
        host.video.seconds = 1;
        engine.Install<HostActivity>(std::make_unique<DesktopHost>(engine, host));
        engine.Install<ads::RewardedAdService>(std::make_unique<ads::DesktopRewardedAds>());
    }
    // Presses a button of the scene, found by its object's name, as a finger would.
    void Press(const std::string& name) {
        SceneObject* o = engine.Find(name);
        ASSERT_NE(o, nullptr) << "no active object " << name << " in " << engine.scenes().activeScene();
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->IsInteractable()) << name;
        b->Click();
        run.RunFrames(1);
    }
    // Until `scene` is active and, with `loads`, that many scene loads have happened in all.
    void WaitFor(const std::string& scene, uint64_t loads = 0) {
        ASSERT_TRUE(run.RunUntil(
            [&] { return engine.scenes().activeScene() == scene && engine.scenes().loadCount() >= loads; }, 10))
            << scene;
        run.RunFrames(2);  // started
    }
    std::string TextOf(const std::string& name) const {
        SceneObject* o = engine.Find(name);
        if (!o) return "<none>";
        Text* t = o->GetComponentInChildren<Text>();
        return t ? t->text : "<no text>";
    }
};

TEST(FlowEndToEnd, SplashToRaceAndBackKeepsCoinsOwnershipAndLevels) {
    TempDir dir;
    ScopedLogCapture log;
    {
        Game game(dir.path);
        content::RegisterMenuScenes(game.engine, {.splashSeconds = 1});
        game.engine.scenes().Register("Gameplay", [](Engine& e) { e.CreateObject("Race").AddComponent<RaceStandIn>(); });
        game.engine.scenes().Load("Splash");
        game.run.RunFrames(1);
        EXPECT_NE(game.engine.Find("Logo"), nullptr);
        game.WaitFor("MainMenu");

        // The desktop host answered InitInterface with the more-games channel.
        EXPECT_EQ(game.TextOf("QuDaoButton"), "更多精彩");
        EXPECT_EQ(game.TextOf("MenuCoins"), "0");
        game.Press("StoreButton");
        game.Press("CoinPack1");
        EXPECT_EQ(game.TextOf("MenuCoins"), "500");  // the shop keeps the menu's label current
        game.Press("StoreCloseButton");
        game.Press("PlayButton");
        game.WaitFor("PlayerSelection");

        // The video plays to its end, then the host grants the garage's 5000 coins.
        game.Press("AddMoneyButton");
        ASSERT_NE(game.engine.Find("AdVideoPanel"), nullptr);
        game.run.RunSeconds(1.5);
        EXPECT_EQ(game.TextOf("GarageCoins"), "5500");
        game.Press("NextButton");  // the second vehicle, locked at 3000
        EXPECT_EQ(game.TextOf("PriceText"), "3000");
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
        const uint64_t loads = game.engine.scenes().loadCount();
        game.Press("Level1_1");
        game.WaitFor("LevelSelection", loads + 2);  // through the race and back
        EXPECT_EQ(RaceStandIn::player, 2);
        EXPECT_EQ(RaceStandIn::animal, 1);
        EXPECT_EQ(RaceStandIn::mode, 2);
        EXPECT_EQ(RaceStandIn::level, 1);
        // Back from the race: straight onto the first list.
        EXPECT_NE(game.engine.Find("LevelSelectionPanel1"), nullptr);
        EXPECT_EQ(game.engine.Find("ModeSelectionPanel"), nullptr);
    }
    for (auto& entry : log->entries()) EXPECT_NE(entry.level, LogLevel::Error) << entry.message;
    Engine fresh;
    HeadlessRunner run(fresh);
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
