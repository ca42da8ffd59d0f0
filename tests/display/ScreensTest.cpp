/*
 * Loads four menu scenes one after another in a single windowed engine, lets each settle, then
 * captures one frame and saves it as a PNG. The captured pixels are checked against the scene's
 * own text objects: inside a label's screen rectangle, pixels close to its colour count as
 * strokes. The two helpers pick out Chinese text and measure how close a pixel is.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/RaceScene.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace {

bool HasChinese(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0xE0) return true;  // a three-byte UTF-8 sequence: the CJK range
    return false;
}

// Sums the channel differences and ignores alpha. Under the 0.25 limit used below, a pixel off by
// 0.08 in each channel (0.24) still counts as a stroke.
float Distance(const eng::Color& a, const eng::Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

}  // namespace

// Each screen in a real window: a screenshot of it, and every visible Chinese label drawn with
// real strokes of its colour (a missing glyph would leave the label's area empty).
TEST(ScreensTest, EveryScreenDrawsItsChineseLabels) {
    eng::Engine engine({.seed = 5});
    auto dir = std::filesystem::temp_directory_path() / "kart-screens";
    content::InstallServices(engine, {.headless = false, .vsync = false, .dataDir = dir.string()});
    content::RegisterMenuScenes(engine, {.splashSeconds = 1});
    content::RegisterRaceScene(engine, {});
    auto& renderer = engine.Service<eng::Renderer>();
    for (const char* scene : {"Splash", "MainMenu", "PlayerSelection", "LevelSelection"}) {
        SCOPED_TRACE(scene);
        engine.scenes().Load(scene);
        // Half a second, so the one-second splash is still up when its frame is captured.
        for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
        // The request has to precede the frame whose pixels are read.
        renderer.RequestCapture();
        engine.Frame(1.0f / 60);
        const eng::FrameCapture& f = renderer.lastCapture();
        f.SavePng(
            (std::filesystem::temp_directory_path() / (std::string("screen-") + scene + ".png")).string());
        int labels = 0;
        for (eng::Text* t : engine.FindObjectsOfType<eng::Text>()) {
            if (!HasChinese(t->text) || t->color.a < 0.5f) continue;
            auto* rect = t->GetComponent<eng::UiRect>();
            if (!rect) continue;
            eng::Rect r = rect->ScreenRect();
            // Skips labels partly off screen, which also keeps the pixel loop inside the frame.
            if (r.min.x < 0 || r.min.y < 0 || r.max.x > f.width || r.max.y > f.height) continue;
            int strokes = 0;
            for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
                for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
                    if (Distance(f.Pixel(x, y), t->color) < 0.25f) ++strokes;
            EXPECT_GT(strokes, 15) << "label \"" << t->text << "\" on " << t->object().name();
            ++labels;
        }
        EXPECT_GT(labels, 0);
    }
}
