#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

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

// Another copy of the game holds the save while this one runs its menu: the menu goes on, its coins
// count at once, the red line says that changes wait for the save, and they reach it once the
// other copy lets go.
TEST(FlowEndToEnd, ASaveHeldByAnotherCopyDelaysItsWritesNotTheGame) {
    TempDir dir;
    { SqliteStore(dir.path).SetInt("TotalCoins", 100); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / SqliteStore::kFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Game g(dir.path.string());
        g.engine.scenes().Load("MainMenu");
        g.WaitFor("MainMenu");
        PlayerPrefsController& prefs = *PlayerPrefsController::instance(g.engine);
        prefs.AddTotalCoins(50);
        EXPECT_EQ(prefs.totalCoinsValue, 150);
        auto line = [&] {
            SceneObject* o = g.engine.Find("SaveStatusText");
            return o ? o->GetComponent<Text>()->text : std::string();
        };
        // The writes wait on a thread of the store, in real time; the frames go on meanwhile.
        auto runUntil = [&](const std::function<bool()>& done) {
            for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                 !done() && std::chrono::steady_clock::now() < until;) {
                g.run.RunFrames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return done();
        };
        ASSERT_TRUE(runUntil([&] { return line().starts_with("存档正被另一个游戏使用"); })) << line();
        EXPECT_NE(line().find(" 项改动尚未存档，正在重试"), std::string::npos) << line();
        EXPECT_EQ(prefs.totalCoinsValue, 150);
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_TRUE(runUntil([&] { return line().empty(); })) << line();
    }
    sqlite3_close(other);
    SqliteStore file(dir.path);
    EXPECT_EQ(file.GetInt("TotalCoins"), 150);
    EXPECT_TRUE(file.HasKey("MusicOn"));  // a start-up write of the held minutes
}
