/*
 * Drives the real menu scenes as a player would, pressing named buttons and stepping frames, and
 * checks what is then shown, saved and logged. Each test gets a fresh game over an in-memory
 * store. Tests that need coins or records write them to the store before opening a scene. Presses
 * go through the scene's own controllers, and results are read back both from the store and from
 * the labels, so a value saved but not displayed fails as well.
 */
#include <gtest/gtest.h>

#include "content/data/GameData.h"
#include "content/scenes/TrackPicture.h"
#include "flow/LevelSelectionController.h"
#include "platform/store/MemoryStore.h"
#include "progress/PlayerPrefsController.h"
#include "progress/PlayerSelecionController.h"
#include "progress/PurchasHandler.h"
#include "support/MenuGame.h"

using namespace eng;

namespace {

struct SceneFixture : ::testing::Test {
    // Not owned: the store is moved into the game, so this pointer is good only while the game
    // lives.
    MemoryStore* store = nullptr;
    std::unique_ptr<test::MenuGame> game;
    // Captures from the fixture's construction, before SetUp, so errors logged while the scenes
    // are registered count too.
    ScopedLogCapture log;

    void SetUp() override {
        auto memory = std::make_unique<MemoryStore>();
        // The address has to be taken before the move below, which leaves the unique_ptr empty.
        store = memory.get();
        game = std::make_unique<test::MenuGame>(std::move(memory));
        content::RegisterMenuScenes(game->engine);
    }
    // Loaded straight away, as the first scene of a run.
    void Open(const char* scene) {
        game->engine.scenes().Load(scene);
        // Three frames let the scene be built, started and updated before a test looks at it.
        game->run.RunFrames(3);
    }
    // Looks through the whole log of the test, so it belongs at the end. Only entries of level
    // Error fail it.
    void NoErrors() {
        for (auto& e : log->entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
    }
    // Find passes over inactive objects, so this is false for a hidden object and equally for a
    // name that does not exist.
    bool Shown(const char* name) const { return game->engine.Find(name) != nullptr; }
};

TEST_F(SceneFixture, EveryMenuSceneBuildsFromTheDataAndStartsCleanly) {
    const auto vehicles = content::LoadVehicles(content::DataDir() + "/vehicles.json");
    const auto animals = content::LoadAnimals(content::DataDir() + "/animals.json");
    // The scenes replace one another in one engine. LevelSelection comes last because the checks
    // after the loop look for its controller.
    for (const char* scene : {"Splash", "MainMenu", "PlayerSelection", "LevelSelection"}) {
        Open(scene);
        EXPECT_EQ(game->engine.scenes().activeScene(), scene);
    }
    auto* levels = game->engine.FindObjectOfType<LevelSelectionController>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->levels1.size(), 11u);  // the race's level records per list
    EXPECT_EQ(levels->levels2.size(), 11u);
    Open("PlayerSelection");
    auto* garage = game->engine.FindObjectOfType<PlayerSelecionController>();
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(garage->players.size(), vehicles.size());
    EXPECT_EQ(garage->animals.size(), animals.size());
    // One price by index shows that the garage keeps the order of the data file, not just its
    // length.
    EXPECT_EQ(garage->players[1].price, vehicles[1].price);
    NoErrors();
}

TEST_F(SceneFixture, LevelButtonsShowTheBestTimeOfTheModeChosen) {
    store->SetInt("BestTime2_3_normal_2L", 8345);  // level 3 is a loop of two laps
    store->SetInt("BestTime2_3", 4000);            // its one-lap record from before laps: another race
    store->SetInt("BestTime2_3_hard_2L", 9001);
    store->SetInt("BestTime2_4", 5050);  // level 4 is open: still one run, its old record stands
    store->SetInt("BestTime1_0", 6000);  // free mode races the arena, level 0, whichever tile
    store->SetInt("BestTime1_3", 6100);  // filed under a level by older versions: not shown
    store->SetInt("BestTime2_5", -7);    // damaged: no record
    store->SetInt("BestTime2_6", 1);     // 0.01 s: no race of level 6 is that fast, so no record
    Open("LevelSelection");
    // Searches inactive texts too, since the two lists need not be on show together. A label that
    // is missing gives a text no expectation matches, so it cannot pass for an empty one.
    auto label = [&](const std::string& name) {
        for (Text* t : game->engine.FindObjectsOfType<Text>(true))
            if (t->object().name() == name) return t->text;
        return std::string("(no " + name + ")");
    };
    auto& levels = *game->engine.FindObjectOfType<LevelSelectionController>();
    levels.SelectMode(2);
    // The labels are brought up to date by the frame that follows a change, not by the call
    // itself.
    game->run.RunFrames(1);
    // Both lists race the same tracks.
    for (const char* list : {"Level1_", "Level2_"}) {
        SCOPED_TRACE(list);
        const std::string l = list;
        // Records are in hundredths of a second: 8345 is 83.45 s, shown as 1:23.45, and 5050 is
        // shown as 0:50.50.
        EXPECT_EQ(label(l + "3Best"), "1:23.45");
        EXPECT_EQ(label(l + "4Best"), "0:50.50");
        EXPECT_EQ(label(l + "5Best"), "");
        EXPECT_EQ(label(l + "6Best"), "");
    }
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(game->engine);
    // Set on the preferences, with no call to the controller, which has to notice the change
    // within a frame. Level 3 then shows 9001 as 1:30.01. Level 4 has no hard record and goes
    // blank instead of falling back to its normal one.
    prefs.difficulty = Difficulty::Hard;
    game->run.RunFrames(1);
    EXPECT_EQ(label("Level1_3Best"), "1:30.01");
    EXPECT_EQ(label("Level1_4Best"), "");
    prefs.difficulty = Difficulty::Normal;
    prefs.currentMode = 1;
    game->run.RunFrames(1);
    // Both tiles show the arena's 6000. Had tile 3 read the record filed under its own level, 6100
    // would appear as 1:01.00.
    EXPECT_EQ(label("Level1_3Best"), "1:00.00");
    EXPECT_EQ(label("Level1_8Best"), "1:00.00");
}

TEST_F(SceneFixture, ShopItemsAreBoughtThroughTheirDialogs) {
    // Between the two prices, so one item is refused and the other can be bought.
    store->SetInt("TotalCoins", 1000);
    Open("MainMenu");
    game->Press("StoreButton");
    game->Press("ShopItem1Lock");  // 1500: too dear
    EXPECT_TRUE(Shown("NotEnough"));
    EXPECT_FALSE(Shown("SureToBuy"));
    game->Press("NotEnoughClose");
    game->Press("ShopItem0Lock");  // 800
    EXPECT_TRUE(Shown("SureToBuy"));
    EXPECT_EQ(game->TextOf("SureToBuyPrice"), "800 金币");
    game->Press("SureToBuyYes");
    EXPECT_FALSE(Shown("SureToBuy"));
    // Buying removes the lock and makes the button beneath it usable. Both matter, as either alone
    // would leave the item out of reach.
    EXPECT_FALSE(Shown("ShopItem0Lock"));
    EXPECT_TRUE(game->engine.Find("ShopItem0Button")->GetComponent<Button>()->interactable);
    EXPECT_EQ(store->GetInt("ShopItem0"), 1);
    // 1000 less 800. The refused item cost nothing.
    EXPECT_EQ(store->GetInt("TotalCoins"), 200);
    EXPECT_EQ(game->TextOf("StoreCoins"), "200");
    NoErrors();
}

TEST_F(SceneFixture, TheShopsVideoPaysAfterItHasLoadedAndPlayed) {
    Open("MainMenu");
    game->Press("StoreButton");
    game->run.RunSeconds(2);  // the desktop ad loads
    game->Press("RewardedVideoButton");
    ASSERT_TRUE(Shown("AdVideoPanel"));
    game->run.RunSeconds(6);
    // No coins were stored beforehand, so the whole 200 is the reward.
    EXPECT_EQ(store->GetInt("TotalCoins"), 200);
    EXPECT_TRUE(Shown("CoinsFalling"));
    // The falling coins end on their own: still up at the check above, gone 2.1 seconds later. The
    // total stays, being separate from the effect.
    game->run.RunSeconds(2.1);
    EXPECT_FALSE(Shown("CoinsFalling"));
    EXPECT_EQ(game->TextOf("StoreCoins"), "200");
    game->Press("StoreCloseButton");
    // The menu has a coin label of its own, which must follow what was earned in the store.
    EXPECT_EQ(game->TextOf("MenuCoins"), "200");
    NoErrors();
}

TEST_F(SceneFixture, SoundToggleSwapsAndIsRememberedByTheNextMenuAndItsShop) {
    Open("MainMenu");
    // With nothing saved, sound is on, and the button on show is the one that turns it off.
    EXPECT_TRUE(Shown("SoundOffButton"));
    EXPECT_FALSE(Shown("SoundOnButton"));
    game->Press("SoundOffButton");
    // One press writes both settings, sound and music.
    EXPECT_EQ(store->GetInt("SoundOn"), 0);
    EXPECT_EQ(store->GetInt("MusicOn"), 0);
    EXPECT_TRUE(Shown("SoundOnButton"));
    EXPECT_FALSE(Shown("SoundOffButton"));
    // Builds the menu again over the same store, so what it shows now comes from the saved
    // settings.
    Open("MainMenu");
    EXPECT_TRUE(Shown("SoundOnButton"));
    EXPECT_FALSE(Shown("BackgroundMusic"));
    // The new menu's shop took over from the old one.
    ASSERT_TRUE(PurchasHandler::instance(game->engine));
    // The instance is a handle that can be empty, hence the check before. It must lead to the
    // handler in the present scene. One left pointing at the first menu's handler would differ.
    EXPECT_EQ(PurchasHandler::instance(game->engine).get(), game->engine.FindObjectOfType<PurchasHandler>());
    NoErrors();
}

TEST_F(SceneFixture, SkippingTheGaragesVideoGrantsNothing) {
    Open("PlayerSelection");
    game->Press("AddMoneyButton");
    game->Press("AdVideoSkip");
    // Time for a late reward to arrive, so the zero below means refused and not merely pending.
    game->run.RunSeconds(2);
    EXPECT_EQ(game->TextOf("GarageCoins"), "0");
    game->input->TapKey(Key::C);  // the desktop shortcut grants at once
    game->run.RunFrames(1);
    // Also proves that the label does follow the coins, so the zero above was a true reading.
    EXPECT_EQ(game->TextOf("GarageCoins"), "5000");
    NoErrors();
}

}  // namespace

namespace {

// Finds the image named after the tile with "Picture" added, on hidden panels too. Null means
// either no such image or an image without a texture.
std::shared_ptr<Texture> PictureOn(Engine& engine, const std::string& tile) {
    for (Image* image : engine.FindObjectsOfType<Image>(true))
        if (image->object().name() == tile + "Picture") return image->texture;
    return nullptr;
}

}  // namespace

TEST_F(SceneFixture, LevelModeAndEnvironmentTilesShowTheirOwnTracks) {
    Open("LevelSelection");
    for (int list : {1, 2})
        for (int level = 1; level <= 11; ++level)
            EXPECT_EQ(PictureOn(game->engine, "Level" + std::to_string(list) + "_" + std::to_string(level)),
                      content::LevelPicture(level, list))
                << list << "/" << level;
    // The big tiles: sharper pictures of their own tracks (free mode its arena, the time trial and
    // the cups a level of theirs, the others level 1).
    struct Big {
        const char* tile;
        int level, environment;
    } bigs[] = {{"FreeModeButton", 0, 1},    {"LevelModeButton", 1, 1}, {"TimeTrialButton", 3, 1},
                {"CupButton", 7, 2},         {"Cup1Button", 0, 1},      {"Environment1Button", 1, 1},
                {"Environment2Button", 1, 2}};
    // Width of a picture at the default size, the measure the big tiles have to exceed.
    const int small = content::LevelPicture(1, 1)->width();
    for (const Big& b : bigs) {
        const auto picture = PictureOn(game->engine, b.tile);
        // Stops the test here, because the next lines read the picture's size.
        ASSERT_TRUE(picture) << b.tile;
        EXPECT_GT(picture->width(), small) << b.tile;
        // Asks for the expected picture at the size found on the tile, so this settles which track
        // is drawn and leaves the exact size open.
        EXPECT_EQ(picture,
                  content::LevelPicture(b.level, b.environment, {picture->width(), picture->height()}))
            << b.tile;
    }
    NoErrors();
}

TEST_F(SceneFixture, TheAnimalPageSeatsItsRiderInTheKartChosenForTheRace) {
    const auto vehicles = content::LoadVehicles(content::DataDir() + "/vehicles.json");
    // Gives the indices of all vehicles whose mount is active. Comparing the whole list catches a
    // second kart left showing as well as a missing one.
    auto mountsShown = [&] {
        std::vector<size_t> shown;
        for (size_t i = 0; i < vehicles.size(); ++i)
            if (Shown((vehicles[i].name + "Mount").c_str())) shown.push_back(i);
        return shown;
    };
    Open("PlayerSelection");
    EXPECT_EQ(mountsShown(), std::vector<size_t>{});  // the vehicle page shows the vehicle itself
    game->Press("SelectButton");                      // vehicle 1
    const auto& animals = game->engine.FindObjectOfType<PlayerSelecionController>()->animals;
    EXPECT_TRUE(animals[0].player->activeInHierarchy());
    // Vehicles are numbered from 1 in the preferences but from 0 in the list: vehicle 1 is index
    // 0, and vehicle 3 below is index 2.
    EXPECT_EQ(mountsShown(), std::vector<size_t>{0});
    // Changed behind the page's back: the mount must follow the preference on the next frame,
    // without a button press.
    PlayerPrefsController::instance(game->engine)->currentPlayer = 3;
    game->run.RunFrames(1);
    EXPECT_EQ(mountsShown(), std::vector<size_t>{2});
    game->Press("BackToPlayerButton");
    EXPECT_EQ(mountsShown(), std::vector<size_t>{});
    // The menu shows a vehicle and its rider together: no second kart.
    Open("MainMenu");
    EXPECT_EQ(mountsShown(), std::vector<size_t>{});
    NoErrors();
}
