// "LevelSelection": mode, environment and the two lists of eleven levels.
#include <string>

#include "content/scenes/LevelBestTimes.h"
#include "content/scenes/MenuSceneParts.h"
#include "content/scenes/ScreenAudio.h"
#include "flow/LevelSelectionController.h"
#include "platform/render/Camera.h"

namespace content::menus {

using eng::Vec2;
using ui::Theme;

namespace {

// The race has this many level records per list; no button may offer more.
constexpr int kLevelsPerList = 11;

eng::Button& Choice(eng::Engine& e, LevelSelectionController& ls, const std::string& name,
                    eng::Transform& parent, Vec2 at, Vec2 size, const std::string& label,
                    void (LevelSelectionController::*op)(int32_t), int32_t value) {
    eng::Button& b = ui::Button(e, name, parent, {0.5f, 0.5f}, at, size, label, ui::Theme::kButton, 44);
    ui::OnClick(b, ls, [&ls, op, value] { (ls.*op)(value); });
    return b;
}

// One list: a panel with its eleven level buttons (level i + 1 at position i) and a way to the
// environment and mode panels.
eng::SceneObject& LevelList(eng::Engine& e, LevelSelectionController& ls, eng::Transform& canvas, int list,
                            std::vector<eng::Ref<eng::Button>>& buttons) {
    const std::string prefix = "Level" + std::to_string(list) + "_";
    eng::SceneObject& panel =
        ui::Panel(e, "LevelSelectionPanel" + std::to_string(list), canvas, eng::Color(0, 0, 0, 0));
    ui::Label(e, prefix + "Title", panel.transform(), {0.5f, 1}, {0, 40}, {800, 70},
              list == 1 ? "选择关卡 · 环境一" : "选择关卡 · 环境二", 52);
    for (int i = 0; i < kLevelsPerList; ++i) {
        const int row = i / 6, column = i % 6;
        Vec2 at{-400.0f + 160.0f * static_cast<float>(column), 90.0f - 150.0f * static_cast<float>(row)};
        buttons.push_back(&Choice(e, ls, prefix + std::to_string(i + 1), panel.transform(), at, {130, 120},
                                  std::to_string(i + 1), &LevelSelectionController::SelectLevel, i + 1));
    }
    return panel;
}

}  // namespace

void BuildLevelSelection(eng::Engine& e) {
    AddRunServices(e);
    eng::SceneObject& cam = e.CreateObject("LevelCamera");
    cam.AddComponent<eng::Camera>().backgroundColor = eng::Color(0.12f, 0.22f, 0.3f, 1);

    eng::SceneObject& controller = e.CreateObject("LevelSelectionController");
    auto& ls = controller.AddComponent<LevelSelectionController>();
    ls.isMode = true;  // a visit from the garage starts with the mode
    const ScreenAudio audio = AddScreenAudio(e, controller.transform());
    ls.backgroundMusic = audio.music;
    ls.buttonClick = audio.click;

    eng::SceneObject& canvasObject = ui::Canvas(e, "LevelCanvas");
    eng::Transform& canvas = canvasObject.transform();

    eng::SceneObject& mode = ui::Panel(e, "ModeSelectionPanel", canvas, eng::Color(0, 0, 0, 0));
    ls.modeSelectionPanel = &mode;
    ui::Label(e, "ModeTitle", mode.transform(), {0.5f, 1}, {0, 60}, {800, 80}, "选择模式", 60);
    Choice(e, ls, "FreeModeButton", mode.transform(), {-220, 0}, {360, 160}, "自由模式",
           &LevelSelectionController::SelectMode, 1);
    Choice(e, ls, "LevelModeButton", mode.transform(), {220, 0}, {360, 160}, "关卡模式",
           &LevelSelectionController::SelectMode, 2);

    eng::SceneObject& environment = ui::Panel(e, "EnvironmentSelectionPanel", canvas, eng::Color(0, 0, 0, 0));
    ls.environmentSelectionPanel = &environment;
    ui::Label(e, "EnvironmentTitle", environment.transform(), {0.5f, 1}, {0, 60}, {800, 80}, "选择环境", 60);
    Choice(e, ls, "Environment1Button", environment.transform(), {-220, 0}, {360, 160}, "环境一",
           &LevelSelectionController::SelectEnvionment, 1);
    Choice(e, ls, "Environment2Button", environment.transform(), {220, 0}, {360, 160}, "环境二",
           &LevelSelectionController::SelectEnvionment, 2);

    eng::SceneObject& list1 = LevelList(e, ls, canvas, 1, ls.levels1);
    eng::SceneObject& list2 = LevelList(e, ls, canvas, 2, ls.levels2);
    ls.levelSelectionPanel1 = &list1;
    ls.levelSelectionPanel2 = &list2;
    AddLevelBestTimes(e, controller, {&ls.levels1, &ls.levels2});
    for (eng::SceneObject* list : {&list1, &list2}) {
        const std::string n = list == &list1 ? "1" : "2";
        eng::Button& toEnvironment = ui::Button(e, "EnvironmentButton" + n, list->transform(), {0, 0},
                                                {24, 24}, {240, ui::kTouch}, "切换环境", Theme::kButtonAlt);
        Switches(toEnvironment, ls, &environment, list);
    }
    ui::OnClick(ui::Button(e, "LevelBackButton", canvas, {1, 1}, {20, 16}, {170, ui::kTouch}, "返回",
                           Theme::kButtonAlt),
                ls, [&ls] { ls.Back(); });
    ls.loadingPanel = &LoadingPanel(e, canvas);
    ui::SaveStatus(e, canvas);
}

}  // namespace content::menus
