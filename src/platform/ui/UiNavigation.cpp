/*
 * Moves a button focus by keys, d-pad or stick and clicks the focused button. Enabled instances
 * register with the engine, and each frame only the one picked by Answering goes on to read the
 * input. OnFrame reduces the devices to one direction, Nearest scores the buttons lying that way,
 * and Focus hands the highlight over. The pad and stick states of the last handled frame are kept,
 * so that holding a control acts once.
 */
#include "platform/ui/UiNavigation.h"

#include <limits>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/ComponentRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace eng {

namespace {
Vec2 CentreOf(const Button& b) {
    auto* r = b.GetComponent<UiRect>();
    return r ? r->ScreenRect().center() : Vec2(0.0f);
}
}  // namespace

void UiNavigation::OnEnable() {
    ComponentRegistry<UiNavigation>::Of(engine()).Add(this);
}

void UiNavigation::OnDisable() {
    ComponentRegistry<UiNavigation>::Of(engine()).Remove(this);
    // Otherwise the button would keep its focused flag while nothing navigates to it.
    Focus(nullptr);
}

Button* UiNavigation::focused() const {
    return focus_.get();
}

void UiNavigation::Focus(Button* b) {
    // The old flag is cleared before the new one is set, so focusing the same button again leaves
    // it focused.
    if (Button* old = focus_.get()) old->focused = false;
    focus_ = b;
    if (b) b->focused = true;
}

Button* UiNavigation::Nearest(Vec2 direction) const {
    std::vector<Button*> buttons = object().GetComponentsInChildren<Button>();
    Button* from = focus_.get();
    // A focus that can no longer be pressed is no starting point; the search then runs as if there
    // were none, and the direction is ignored.
    if (from && !from->IsInteractable()) from = nullptr;
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    // Without a focus yet, start from the top-left corner of the screen.
    Vec2 origin = from ? CentreOf(*from) : Vec2(-1e4f, 1e4f);
    for (Button* b : buttons) {
        if (b == from || !b->IsInteractable() || !b->GetComponent<UiRect>()) continue;
        Vec2 d = CentreOf(*b) - origin;
        // Distance along the direction and sideways from it. Pressing right, a button at (100, 30)
        // from the focus scores 100 + 2 * 30 = 160 and loses to one at (150, 0), which scores 150.
        float along = from ? glm::dot(d, direction) : 0.0f;
        float across = from ? std::fabs(d.x * direction.y - d.y * direction.x) : 0.0f;
        // Only buttons within 45 degrees of the direction pressed.
        if (from && (along <= 1.0f || across >= along)) continue;
        float score = from ? along + 2.0f * across : glm::length(d);
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    // Null when no button qualifies; OnFrame then leaves the focus where it is.
    return best;
}

namespace {
// The navigation that answers the keys: the modal one shown last, else the one shown last (the
// registry keeps them in enable order).
const UiNavigation* Answering(Engine& engine) {
    const auto& shown = ComponentRegistry<UiNavigation>::Of(engine).items();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if ((*it)->modal) return *it;
    return shown.empty() ? nullptr : shown.back();
}
}  // namespace

bool UiNavigation::ModalShown(Engine& engine) {
    const UiNavigation* answering = Answering(engine);
    return answering && answering->modal;
}

void UiNavigation::OnFrame() {
    auto* input = engine().TryService<Input>();
    if (!input) return;
    if (Answering(engine()) != this) return;
    // Dropped before the keys are read, so a button disabled since the last frame cannot be
    // clicked.
    if (focus_ && !focus_->IsInteractable()) Focus(nullptr);

    const Gamepad& pad = input->gamepad(0);
    const GamepadButton padButtons[5] = {GamepadButton::DpadUp, GamepadButton::DpadDown,
                                         GamepadButton::DpadLeft, GamepadButton::DpadRight,
                                         GamepadButton::South};
    bool padDown[5];
    for (int i = 0; i < 5; ++i) {
        // A disconnected pad reads as all released, so its remembered state is cleared too.
        bool now = pad.connected && pad.Held(padButtons[i]);
        padDown[i] = now && !lastPad_[i];
        lastPad_[i] = now;
    }
    // The stick counts once each time it is pushed past half way.
    Vec2 stick = pad.connected ? pad.leftStick : Vec2(0.0f);
    // Going from 0.3 to 0.8 counts, from 0.8 to 0.9 does not: the axis has to come back to 0.5 or
    // less first.
    auto pushed = [&](float now, float before) { return std::fabs(now) > 0.5f && std::fabs(before) <= 0.5f; };
    bool stickX = pushed(stick.x, lastStick_.x), stickY = pushed(stick.y, lastStick_.y);
    lastStick_ = stick;

    Vec2 move(0.0f);
    // The later tests overwrite the earlier ones, so a diagonal gives a single move and left or
    // right wins over up or down.
    if (input->GetKeyDown(Key::UpArrow) || padDown[0] || (stickY && stick.y > 0)) move = Vec2(0, 1);
    if (input->GetKeyDown(Key::DownArrow) || padDown[1] || (stickY && stick.y < 0)) move = Vec2(0, -1);
    if (input->GetKeyDown(Key::LeftArrow) || padDown[2] || (stickX && stick.x < 0)) move = Vec2(-1, 0);
    if (input->GetKeyDown(Key::RightArrow) || padDown[3] || (stickX && stick.x > 0)) move = Vec2(1, 0);
    if (move != Vec2(0.0f)) {
        if (Button* next = Nearest(move)) Focus(next);
        return;
    }
    if (input->GetKeyDown(Key::Return) || input->GetKeyDown(Key::Space) || padDown[4]) {
        if (Button* b = focus_.get()) engine().Guard([&] { b->Click(); });
    }
}

}  // namespace eng
