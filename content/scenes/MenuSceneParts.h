#pragma once
// What the menu scene builders share (internal to content/scenes).
#include <string>

#include "content/data/GameData.h"
#include "content/scenes/MenuScenes.h"
#include "screens/UiKit.h"

namespace content::menus {

namespace ui = screens::ui;

// The run-long singletons: the progress store and the ad holder. Every menu scene carries them so
// that any of them can be the first one loaded; later copies remove themselves.
void AddRunServices(eng::Engine& engine);
std::vector<VehicleInfo> Vehicles();
std::vector<AnimalInfo> Animals();
// A label and a panel that every screen shows while the next scene loads.
eng::SceneObject& LoadingPanel(eng::Engine& e, eng::Transform& canvas);

void BuildSplash(eng::Engine& engine, const MenuSceneOptions& options);
void BuildMainMenu(eng::Engine& engine, const MenuSceneOptions& options);
void BuildGarage(eng::Engine& engine);
void BuildLevelSelection(eng::Engine& engine);

}  // namespace content::menus
