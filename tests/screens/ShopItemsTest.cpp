// The coin store's items on the real screens: bought once, each shows where the player looks
// (gold paint in the garage, the trophy on the menu's stage, a rainbow trail in races), and
// still after a restart. And the garage's paint stays on the vehicle for the rest of the run.
#include <gtest/gtest.h>

#include "../platform/TempDir.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/RaceScene.h"
#include "flow/GameplayController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SqliteStore.h"
#include "progress/PlayerSelecionController.h"
#include "screens/ShopItems.h"
#include "support/MenuGame.h"

using namespace eng;

namespace {

bool Active(test::MenuGame& game, const char* name) {
    return game.engine.Find(name) != nullptr;
}

void Buy(test::MenuGame& game, int id) {
    game.Press("StoreButton");
    game.Press("ShopItem" + std::to_string(id) + "Lock");
    game.Press("SureToBuyYes");
    game.run.RunSeconds(0.5);
}

TEST(ShopItems, EachShowsOnceBoughtAndAfterARestart) {
    TempDir dir;
    { SqliteStore(dir.path).SetInt("TotalCoins", 6000); }
    {
        test::MenuGame game(std::make_unique<SqliteStore>(dir.path));
        content::RegisterMenuScenes(game.engine);
        game.engine.scenes().Load("MainMenu");
        game.run.RunFrames(3);
        EXPECT_FALSE(Active(game, "Trophy"));
        Buy(game, 2);  // the trophy: on the stage at once
        EXPECT_TRUE(Active(game, "Trophy"));
        game.Press("StoreCloseButton");
        Buy(game, 0);  // the gold paint
        game.engine.scenes().Load("PlayerSelection");
        game.run.RunFrames(3);
        EXPECT_TRUE(Active(game, "ColorGold"));
    }
    // Another run on the same save.
    test::MenuGame game(std::make_unique<SqliteStore>(dir.path));
    content::RegisterMenuScenes(game.engine);
    game.engine.scenes().Load("MainMenu");
    game.run.RunFrames(3);
    EXPECT_TRUE(Active(game, "Trophy"));
    game.Press("StoreButton");
    EXPECT_FALSE(Active(game, "ShopItem0Lock"));  // bought items stay unlocked in the shop
    EXPECT_FALSE(Active(game, "ShopItem2Lock"));
    EXPECT_TRUE(Active(game, "ShopItem1Lock"));  // the trail was not bought
    ASSERT_TRUE(Active(game, "ShopItem0Button"));
    EXPECT_TRUE(game.engine.Find("ShopItem0Button")->GetComponent<Button>()->interactable);
    EXPECT_EQ(game.TextOf("StoreCoins"), "2200");
    game.engine.scenes().Load("PlayerSelection");
    game.run.RunFrames(3);
    ASSERT_TRUE(Active(game, "ColorGold"));
    game.Press("ColorGold");
    auto* garage = game.engine.FindObjectOfType<PlayerSelecionController>();
    EXPECT_EQ(garage->players[0].bodyMaterial->color, screens::kGoldColor);
}

// A race with presentation, as the game builds it.
struct PaintedRace {
    TempDir dir;
    Engine engine;
    HeadlessRunner run{engine};
    explicit PaintedRace(bool ownsTrail) {
        if (ownsTrail) SqliteStore(dir.path).SetInt(screens::kRainbowTrail.key, 1);
        content::InstallServices(engine,
                                 {.headless = true, .dataDir = dir.path.string(), .memoryStore = false});
        content::CreatePersistentObjects(engine);
        content::RegisterRaceScene(engine, {.autopilot = true, .presentation = true});
        run.RunFrames(1);
    }
    PlayerPrefsController& prefs() { return *PlayerPrefsController::instance(engine); }
    void Start(int vehicle) {
        prefs().currentMode = 2;
        prefs().currentLevel = 1;
        prefs().currentEnvironment = 1;
        prefs().currentPlayer = vehicle;
        engine.scenes().Load("Gameplay");
        run.RunFrames(2);
    }
    SceneObject& Player() { return *GameplayController::instance(engine)->player; }
    // The painted body of the player's kart.
    const Material* Body() {
        for (auto* r : Player().GetComponentsInChildren<MeshRenderer>(true))
            if (r->object().name() == "Body") return r->material.get();
        return nullptr;
    }
};

TEST(ShopItems, TheRainbowTrailFollowsThePlayersKartOnlyOnceBought) {
    for (bool owned : {false, true}) {
        PaintedRace race(owned);
        race.Start(2);
        race.run.RunSeconds(8);  // the countdown, then the autopilot gets going
        auto* trail = race.Player().GetComponent<screens::RainbowTrail>();
        EXPECT_EQ(trail != nullptr, owned);
        if (!owned) continue;
        SceneObject* ribbon = race.engine.Find(race.Player().name() + " RainbowTrail");
        ASSERT_NE(ribbon, nullptr);
        const auto& mesh = ribbon->GetComponent<MeshRenderer>()->mesh;
        EXPECT_GT(mesh->vertexCount(), 20);  // a ribbon of points behind the moving kart
        EXPECT_GT(mesh->triangles().size(), 30u);
    }
}

TEST(ShopItems, TheGaragesPaintStaysOnTheRaceKartForTheRun) {
    PaintedRace race(false);
    const Color green(0, 1, 0, 1);
    race.prefs().vehicleColors[2] = green;  // the garage's changeColor(3) on vehicle 3
    race.Start(3);
    ASSERT_NE(race.Body(), nullptr);
    EXPECT_EQ(race.Body()->color, green);
    // Vehicles without a chosen paint keep their own colour.
    race.engine.scenes().Load("Gameplay");
    race.prefs().currentPlayer = 1;
    race.run.RunFrames(2);
    const auto vehicles = content::LoadRaceData().vehicles;
    ASSERT_NE(race.Body(), nullptr);
    EXPECT_EQ(race.Body()->color, vehicles[0].color);
}

}  // namespace
