#pragma once
// Keyboard and controller navigation of the buttons below this object: the arrow keys, the d-pad
// or the left stick move the focus to the nearest button that way, Enter, Space or the controller's
// A button presses it. When several are shown, the one shown last (a dialog over its screen) takes
// the keys.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class Button;

class UiNavigation : public Component {
public:
    // While shown, nothing else navigates, and screens leave their own keys alone (ModalShown).
    bool modal = false;

    Button* focused() const;
    void SetFocus(Button* b) { Focus(b); }
    // True while a modal navigation is shown in `engine`.
    static bool ModalShown(Engine& engine);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void Focus(Button* b);
    Button* Nearest(Vec2 direction) const;
    Ref<Button> focus_;
    Vec2 lastStick_{0.0f};
    bool lastPad_[5] = {};
};

}  // namespace eng
