#pragma once
// The main menu's settings: music, the two volumes, the language, the controls page and the
// privacy pages.
#include <functional>
#include <string>

#include "flow/MainMenuController.h"
#include "screens/UiKit.h"

namespace screens {

// A label that follows a value: the text is taken from `source` every frame (a switch or a volume
// that other buttons also change).
class LiveLabel : public eng::Component {
public:
    std::function<std::string()> source;
    eng::Ref<eng::Text> text;

    void Refresh();

protected:
    void OnFrame() override { Refresh(); }
};

// Turns a finger held on `area` into a value 0..100 along it, each frame until it lifts.
class VolumeDrag : public eng::Component {
public:
    eng::Ref<eng::PointerArea> area;
    std::function<void(int32_t)> onValue;

protected:
    void OnFrame() override;
    void OnDisable() override { finger_ = -1; }

private:
    int finger_ = -1;  // the finger holding the bar
};

// The lines of the controls page, one column each: what the on-screen buttons, the keys and a
// game controller do in a race.
struct ControlsHelp {
    const char* title;
    const char* lines;
};
extern const ControlsHelp kControlsHelp[3];

// "SettingPanel" and the "ControlsPanel" it opens, on `canvas`; sets menu.settingPanel.
void BuildSettings(eng::Engine& e, eng::Transform& canvas, MainMenuController& menu);
}  // namespace screens
