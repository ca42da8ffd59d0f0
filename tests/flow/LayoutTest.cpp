// Every screen's buttons on the phone and tablet shapes the game meets: all on the screen, none
// covering another (a finger aimed at one must not press its neighbour).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/RaceScene.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "progress/PlayerPrefsController.h"

namespace {

struct Screen {
    const char* name;
    eng::Vec2 size;
};
// 20:9 phone (CSS pixels), 16:9, 21:9 (2400x1080-like) and a 4:3 tablet.
const Screen kScreens[] = {
    {"915x412", {915, 412}}, {"1280x720", {1280, 720}}, {"1008x432", {1008, 432}}, {"1024x768", {1024, 768}}};

struct Shown {
    std::string name;
    eng::Rect rect;
};

std::vector<Shown> ActiveButtons(eng::Engine& engine) {
    std::vector<Shown> out;
    for (eng::Button* b : engine.FindObjectsOfType<eng::Button>())
        if (auto* r = b->object().GetComponent<eng::UiRect>())
            out.push_back({b->object().name(), r->ScreenRect()});
    return out;
}

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    constexpr float kSlack = 0.5f;  // touching edges are fine
    return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
           b.min.y < a.max.y - kSlack;
}

class LayoutTest : public ::testing::TestWithParam<const char*> {
protected:
    eng::Engine engine;
    eng::HeadlessRunner run{engine};

    void SetUp() override {
        content::InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = true});
        content::CreatePersistentObjects(engine);
        content::RegisterMenuScenes(engine);
        content::RegisterRaceScene(engine, {.autopilot = true, .presentation = false});
        run.RunFrames(1);
    }

    void Open(const std::string& scene) {
        if (scene == "Gameplay") {
            PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine);
            prefs.currentLevel = 1;
            prefs.currentMode = 2;
            prefs.currentEnvironment = 1;
            prefs.currentPlayer = 1;
            prefs.currentAnimal = 1;
        }
        engine.scenes().Load(scene);
        // Past the race's countdown, when the driving controls show.
        run.RunSeconds(scene == "Gameplay" ? 4.5 : 0.5);
        ASSERT_EQ(engine.scenes().activeScene(), scene);
    }
};

TEST_P(LayoutTest, ButtonsStayOnScreenAndApart) {
    Open(GetParam());
    auto& ui = engine.Service<eng::UiSystem>();
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        ui.SetScreenSize(screen.size);
        std::vector<Shown> buttons = ActiveButtons(engine);
        ASSERT_GT(buttons.size(), 1u);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const eng::Rect& r = buttons[i].rect;
            EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= screen.size.x + 0.5f &&
                        r.max.y <= screen.size.y + 0.5f)
                << buttons[i].name << " leaves the screen";
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(r, buttons[j].rect)) << buttons[i].name << " covers " << buttons[j].name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values("MainMenu", "PlayerSelection", "LevelSelection", "Gameplay"));

}  // namespace
