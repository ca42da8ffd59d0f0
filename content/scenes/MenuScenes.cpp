/*
 * Registers a builder for each menu scene under its name, and holds the splash builder and the
 * helpers that menu scenes share. Registration only hands the scene manager a callback; the
 * objects are made when that callback runs with an engine. The splash builder adds the run
 * services before its own controller, camera and canvas.
 */
#include "content/scenes/MenuScenes.h"

#include "content/audio/SoundBank.h"
#include "content/scenes/MenuSceneParts.h"
#include "flow/Quit.h"
#include "flow/SplashController.h"
#include "host/AdsManager.h"
#include "platform/render/Camera.h"
#include "progress/PlayerPrefsController.h"

namespace content {

void RegisterMenuScenes(eng::Engine& engine, const MenuSceneOptions& options) {
    screens::ui::ClickClip(engine) = Sounds().buttonClick;
    eng::SceneManager& scenes = engine.scenes();
    // The options are captured by value: the caller's object, which may be the default argument's
    // temporary, can be gone by the time the builder runs.
    scenes.Register("Splash", [options](eng::Engine& e) { menus::BuildSplash(e, options); });
    scenes.Register("MainMenu", [options](eng::Engine& e) { menus::BuildMainMenu(e, options); });
    scenes.Register("PlayerSelection", [](eng::Engine& e) { menus::BuildGarage(e); });
    scenes.Register("LevelSelection", [](eng::Engine& e) { menus::BuildLevelSelection(e); });
}

namespace menus {

using eng::Vec2;

void AddRunServices(eng::Engine& engine) {
    engine.CreateObject("PlayerPrefsController").AddComponent<PlayerPrefsController>();
    engine.CreateObject("AdsManager").AddComponent<AdsManager>();
}

std::vector<VehicleInfo> Vehicles() {
    // Nothing is kept here between calls, unlike LoadRaceData, which holds its tables for the
    // whole process.
    return LoadVehicles(DataDir() + "/vehicles.json");
}
std::vector<AnimalInfo> Animals() {
    return LoadAnimals(DataDir() + "/animals.json");
}

eng::SceneObject& LoadingPanel(eng::Engine& e, eng::Transform& canvas) {
    // Nothing here hides the panel, so when it shows is up to the caller.
    eng::SceneObject& panel = ui::Panel(e, "LoadingPanel", canvas, eng::Color(0.02f, 0.03f, 0.06f, 0.95f));
    ui::Label(e, "LoadingText", panel.transform(), {0.5f, 0.5f}, Vec2(0.0f), {600, 80}, "加载中...", 48);
    return panel;
}

void BuildSplash(eng::Engine& e, const MenuSceneOptions& options) {
    AddRunServices(e);
    eng::SceneObject& splash = e.CreateObject("SplashController");
    splash.AddComponent<SplashController>().waitTime = options.splashSeconds;
    splash.AddComponent<Quit>();
    eng::SceneObject& cam = e.CreateObject("SplashCamera");
    // The canvas gets two labels and no panel, so this colour is the splash's backdrop.
    cam.AddComponent<eng::Camera>().backgroundColor = eng::Color(0.05f, 0.06f, 0.1f, 1);
    eng::SceneObject& canvas = ui::Canvas(e, "SplashCanvas");
    ui::Label(e, "Logo", canvas.transform(), {0.5f, 0.5f}, {0, 40}, {1000, 140}, "卡丁车大赛", 120,
              ui::Theme::kButton);
    ui::Label(e, "LogoSubtitle", canvas.transform(), {0.5f, 0.5f}, {0, -80}, {1000, 60}, "动物赛车手", 44);
}

}  // namespace menus
}  // namespace content
