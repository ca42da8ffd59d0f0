#pragma once
// The desktop's extra race controls: arrow keys beside WASD, keys for drift, look back, the three
// missiles, pause and reset, and game controllers. Each is another set of buttons: pressing and
// releasing call the same InputManager handlers as the on-screen buttons.
//
// It also shows the on-screen controls (driving, item, look back, missiles) only while they are
// what drives: a key or a controller hides them, the next touch or mouse click brings them back.
// The game does not guess whether the device has a touch screen: a phone (or the browser on one)
// never reports a key or a controller, so there they always show; a desktop with a touch screen
// gets them back at its first touch. The pause and reset buttons always show.
#include <array>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace screens {

// The missile buttons' labels, first to third; the keys' stock line names them the same.
inline constexpr const char* kMissileLabels[3] = {"追踪", "弹射", "火箭"};

class DesktopControls : public eng::Component {
public:
    static bool TouchControlsShown(eng::InputKind last) {
        return last != eng::InputKind::Keyboard && last != eng::InputKind::Gamepad;
    }

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void ShowTouchControls(bool shown, bool live);
    void ShowMissileKeys(bool shown);

    std::array<bool, 32> held_{};
    struct Group {
        eng::Ref<eng::CanvasGroup> group;
        float alpha;  // its own, while shown
    };
    std::vector<Group> touchGroups_;
    eng::Ref<eng::SceneObject> stockBox_;
    eng::Ref<eng::Text> stockText_;
};

}  // namespace screens
