#include <gtest/gtest.h>

#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/RaceScene.h"
#include "flow/GameplayController.h"
#include "platform/TempDir.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Widgets.h"
#include "progress/PlayerPrefsController.h"

using namespace eng;

namespace {

struct Game {
    Engine engine;
    HeadlessRunner run{engine};
    explicit Game(const std::string& dir) {
        content::InstallServices(engine, {.headless = true, .dataDir = dir});
        content::RegisterMenuScenes(engine, {.splashSeconds = 1});
        content::RegisterRaceScene(engine, {.autopilot = true, .presentation = false});
    }
    void Press(const std::string& name) {
        SceneObject* o = engine.Find(name);
        ASSERT_NE(o, nullptr) << "no active " << name << " in " << engine.scenes().activeScene();
        auto* b = o->GetComponent<Button>();
        ASSERT_TRUE(b && b->IsInteractable()) << name;
        b->Click();
        run.RunFrames(1);
    }
    void WaitFor(const std::string& scene) {
        ASSERT_TRUE(run.RunUntil([&] { return engine.scenes().activeScene() == scene; }, 20)) << scene;
        run.RunFrames(2);
    }
};

}  // namespace

// The whole game headless, pressing the scenes' own buttons: the garage buys a vehicle with coins
// from the video, level selection starts level 1, the autopilot wins the real race, Next goes
// back; a fresh start on the same data directory finds the coins, the vehicle and the level.
TEST(FlowEndToEnd, ARealRaceWonByTheAutopilotIsKeptAcrossLaunches) {
    TempDir dir;
    {
        Game g(dir.path.string());
        g.engine.scenes().Load("Splash");
        g.run.RunFrames(1);
        g.WaitFor("MainMenu");
        g.Press("PlayButton");
        g.WaitFor("PlayerSelection");
        g.Press("AddMoneyButton");  // the rewarded video, watched to the end
        ASSERT_TRUE(g.run.RunUntil(
            [&] { return PlayerPrefsController::instance(g.engine)->totalCoinsValue == 5000; }, 60));
        g.Press("NextButton");
        g.Press("BuyButton");
        g.Press("BuyWithCoinButton");
        g.Press("SelectButton");
        g.Press("AnimalSelectButton");
        g.WaitFor("LevelSelection");
        g.Press("LevelModeButton");
        g.Press("Level1_1");
        g.WaitFor("Gameplay");
        EXPECT_EQ(PlayerPrefsController::instance(g.engine)->currentPlayer, 2);
        // A race against nobody: the autopilot is sure to come first.
        for (const char* held : {"AiActivator", "DriftAi"}) g.engine.Find(held)->SetActive(false);
        GameplayController& race = *GameplayController::instance(g.engine);
        ASSERT_TRUE(g.run.RunUntil([&] { return race.completePanel->activeSelf(); }, 200));
        g.Press("NextButton");
        g.WaitFor("LevelSelection");
        EXPECT_NE(g.engine.Find("LevelSelectionPanel1"), nullptr);
    }
    Engine fresh;
    HeadlessRunner run(fresh);
    fresh.Install<SettingsStore>(std::make_unique<SqliteStore>(dir.path));
    auto& prefs = fresh.CreateObject("Prefs").AddComponent<PlayerPrefsController>();
    run.RunFrames(1);
    EXPECT_EQ(prefs.totalCoinsValue, 5000 - 3000 + 2000);
    EXPECT_FALSE(prefs.CheckPlayerData(1));  // the second vehicle is owned
    EXPECT_EQ(prefs.totalLevelsUnlocked1, 2);
}
