// The picture's quality in the game's window: the stored choice, else the desktop's high; a run's
// own choice over either; and what low gives up (the shadow map, half the scene's pixels).
#include <gtest/gtest.h>

#include <filesystem>

#include "content/runtime/Runtime.h"
#include "content/scenes/RaceScene.h"
#include "platform/TempDir.h"
#include "platform/render/Renderer.h"
#include "platform/store/SettingsStore.h"
#include "presentation/BlobShadow.h"
#include "progress/PlayerPrefsController.h"

TEST(QualityTest, TheStoredQualityReachesTheRendererAndARunsChoiceGoesOver) {
    for (int stored : {0, 1, 2, 3}) {
        SCOPED_TRACE(stored);
        TempDir dir;
        {
            eng::Engine engine;
            content::InstallServices(engine,
                                     {.headless = false, .vsync = false, .dataDir = dir.path.string()});
            if (stored) engine.Service<eng::SettingsStore>().SetInt("Quality", stored);
            content::CreatePersistentObjects(engine);
            engine.Frame(1.0f / 60);
            auto& renderer = engine.Service<eng::Renderer>();
            EXPECT_EQ(renderer.quality(), stored ? static_cast<eng::Quality>(stored) : eng::Quality::High);
            EXPECT_EQ(renderer.shadows(), renderer.quality() != eng::Quality::Low);
            PlayerPrefsController::instance(engine)->ShowQuality(eng::Quality::Low);
            EXPECT_EQ(renderer.quality(), eng::Quality::Low);
            EXPECT_FALSE(renderer.shadows());
        }
    }
}

// Without a shadow map (low) every kart on the track has a soft patch under it instead; with one,
// none has.
TEST(QualityTest, LowPutsABlobUnderEveryKartAndHighNone) {
    for (eng::Quality q : {eng::Quality::Low, eng::Quality::High}) {
        SCOPED_TRACE(eng::QualityName(q));
        TempDir dir;
        eng::Engine engine({.seed = 2});
        content::InstallServices(engine, {.headless = false, .vsync = false, .dataDir = dir.path.string()});
        content::RegisterRaceScene(engine, {.autopilot = true, .presentation = true, .computerKarts = 3});
        content::CreatePersistentObjects(engine);
        engine.Frame(1.0f / 60);
        auto& prefs = *PlayerPrefsController::instance(engine);
        prefs.ShowQuality(q);
        prefs.currentLevel = 1;
        prefs.currentMode = 2;
        prefs.currentPlayer = 1;
        engine.scenes().Load("Gameplay");
        for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
        int karts = 0, blobs = 0;
        for (Torvane::BlobShadow* b : engine.FindObjectsOfType<Torvane::BlobShadow>()) {
            ++karts;
            blobs += b->patch() && b->patch()->object().activeInHierarchy();
        }
        EXPECT_EQ(karts, 4);  // the player's and three
        EXPECT_EQ(blobs, q == eng::Quality::Low ? karts : 0);
    }
}
