#include <gtest/gtest.h>

#include <filesystem>

#include "content/runtime/Runtime.h"
#include "content/scenes/RaceScene.h"
#include "flow/GameplayController.h"
#include "platform/render/Renderer.h"
#include "progress/PlayerPrefsController.h"

namespace {
float Luma(const eng::Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}
}  // namespace

// A race frame in a real window: not blank, the HUD's clock panel in its corner, the red player
// kart in the lower middle where the chase camera keeps it.
TEST(RaceFrameTest, TheRaceDrawsTheKartAndTheHud) {
    eng::Engine engine({.seed = 3});
    std::string dir = (std::filesystem::temp_directory_path() / "kart-race-frame").string();
    content::InstallServices(engine, {.headless = false, .vsync = false, .dataDir = dir});
    content::RegisterRaceScene(engine, {.autopilot = true, .presentation = true});
    content::CreatePersistentObjects(engine);
    engine.Frame(1.0f / 60);
    auto& prefs = *PlayerPrefsController::instance(engine);
    prefs.currentLevel = 1;
    prefs.currentMode = 2;
    prefs.currentPlayer = 1;  // the red roadster
    prefs.currentAnimal = 1;
    engine.scenes().Load("Gameplay");
    auto& renderer = engine.Service<eng::Renderer>();
    auto yellow = [](const eng::FrameCapture& f, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                eng::Color c = f.Pixel(x, y);
                n += c.r > 0.8f && c.g > 0.65f && c.b < 0.35f;
            }
        return n;
    };
    // Half way through the countdown, after the fade: the big "2" in the middle of the view.
    for (int i = 0; i < 90; ++i) engine.Frame(1.0f / 60);
    renderer.RequestCapture();
    engine.Frame(1.0f / 60);
    const int digit = yellow(renderer.lastCapture(), 500, 180, 780, 400);
    EXPECT_GT(digit, 500) << "countdown digit pixels";
    for (int i = 0; i < 330; ++i) engine.Frame(1.0f / 60);  // past the countdown
    renderer.RequestCapture();
    engine.Frame(1.0f / 60);
    const eng::FrameCapture& f = renderer.lastCapture();
    ASSERT_EQ(f.width, 1280);
    ASSERT_EQ(f.height, 720);
    f.SavePng((std::filesystem::temp_directory_path() / "race-frame.png").string());

    // Not blank: the frame has real contrast.
    float lo = 1, hi = 0;
    for (int y = 0; y < f.height; y += 16)
        for (int x = 0; x < f.width; x += 16) {
            float l = Luma(f.Pixel(x, y));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    EXPECT_GT(hi - lo, 0.5f);
    // The place, big and in the accent's gold, in the top-left corner: y counts from the bottom.
    EXPECT_GT(yellow(f, 20, 620, 300, 716), 300) << "the place's pixels";
    // The player's red kart is in the lower middle of the screen.
    int red = 0;
    for (int y = 100; y < 330; y += 4)
        for (int x = 500; x < 780; x += 4) {
            eng::Color c = f.Pixel(x, y);
            if (c.r > 0.55f && c.g < 0.3f && c.b < 0.3f) ++red;
        }
    EXPECT_GT(red, 40) << "red kart pixels in the lower middle";
    // The minimap beside the place: the route a light line with a dark edge, the player's dot on it.
    int road = 0, edge = 0;
    for (int y = 564; y < 708; y += 2)
        for (int x = 296; x < 440; x += 2) {
            road += Luma(f.Pixel(x, y)) > 0.85f;
            edge += Luma(f.Pixel(x, y)) < 0.15f;
        }
    EXPECT_GT(road, 100) << "route pixels on the minimap";
    EXPECT_GT(edge, 20) << "the route's dark edge";
    EXPECT_GT(yellow(f, 296, 564, 440, 708), 15) << "the player's dot on the minimap";
    // Gone after it (a yellow kart, sign or boost pad may still be there).
    EXPECT_LT(yellow(f, 500, 180, 780, 400) * 3, digit) << "the countdown is gone";
}
