#include "screens/DesktopControls.h"

#include <string>

#include "control/InputManager.h"
#include "flow/GameplayController.h"
#include "platform/input/Input.h"
#include "screens/UiKit.h"

namespace screens {

using eng::GamepadButton;
using eng::Key;
using Torvane::InputManager;

namespace {

struct Binding {
    Key key, key2;
    GamepadButton pad;
    bool hasPad;
    void (InputManager::*down)();
    void (InputManager::*up)();
};

// Held controls: while any of the binding's inputs is down, the handler pair sees one press.
constexpr Binding kHeld[] = {
    {Key::UpArrow, Key::None, GamepadButton::South, false, &InputManager::RaceDown, &InputManager::RaceUp},
    {Key::DownArrow, Key::None, GamepadButton::South, false, &InputManager::BrakeDown,
     &InputManager::BrakeUp},
    {Key::LeftArrow, Key::None, GamepadButton::South, false, &InputManager::LeftDown, &InputManager::LeftUp},
    {Key::RightArrow, Key::None, GamepadButton::South, false, &InputManager::RightDown,
     &InputManager::RightUp},
    {Key::LeftShift, Key::K, GamepadButton::South, true, &InputManager::DriftDown, &InputManager::DriftUp},
    {Key::None, Key::None, GamepadButton::East, true, &InputManager::BoostDown, &InputManager::BoostUp},
    {Key::None, Key::None, GamepadButton::West, true, &InputManager::ItemDown, &InputManager::ItemUp},
    {Key::Q, Key::None, GamepadButton::North, true, &InputManager::LookBackDown, &InputManager::LookBackUp},
};

}  // namespace

void DesktopControls::OnStart() {
    GameplayController* race = GameplayController::instance(engine()).get();
    if (!race) return;
    auto add = [&](eng::SceneObject* o) {
        if (!o) return;
        auto* g = o->GetComponent<eng::CanvasGroup>();
        if (!g) g = &o->AddComponent<eng::CanvasGroup>();
        touchGroups_.push_back({g, g->alpha});
    };
    add(race->ControlsPanel.get());
    for (eng::Button* b : {race->missileBtn1.get(), race->missileBtn2.get(), race->missileBtn3.get()})
        add(b ? &b->object() : nullptr);

    // Where the missile buttons stand, a line with the stock by key for when they are hidden.
    if (eng::SceneObject* hud = race->HudPanel.get()) {
        eng::SceneObject& box =
            ui::Node(engine(), "MissileKeys", hud->transform(), {1, 0}, {20, 364}, {420, 56});
        eng::Image& plate = box.AddComponent<eng::Image>();
        plate.color = eng::Color(0.02f, 0.03f, 0.07f, 0.45f);
        plate.shape.cornerRadius = 28;
        plate.raycastTarget = false;
        stockText_ = &ui::Outlined(ui::Label(engine(), "MissileKeysText", box.transform(), {0.5f, 0.5f},
                                             {0, 0}, {410, 50}, "", 28, ui::Theme::kText));
        stockBox_ = &box;
        box.SetActive(false);
    }
}

void DesktopControls::ShowMissileKeys(bool shown) {
    eng::SceneObject* box = stockBox_.get();
    const GameplayController* race = GameplayController::instance(engine()).get();
    if (!box || !race) return;
    if (box->activeSelf() != shown) box->SetActive(shown);
    if (!shown || !stockText_) return;
    const int32_t counts[3] = {race->missile1, race->missile2, race->missile3};
    std::string line;
    for (int i = 0; i < 3; ++i)
        line += (i ? "   " : "") + std::to_string(i + 1) + " " + kMissileLabels[i] + " " +
                std::to_string(counts[i]);
    if (stockText_->text != line) stockText_->text = line;
}

// Not `live` (the countdown): shown but greyed, as nothing they do would act yet.
void DesktopControls::ShowTouchControls(bool shown, bool live) {
    for (Group& g : touchGroups_)
        if (eng::CanvasGroup* c = g.group.get()) {
            c->alpha = shown ? g.alpha : 0.0f;
            c->interactable = shown && live;
            c->blocksRaycasts = shown;
        }
}

// Late, after the countdown's routine, so that a finger on the first frame of the race finds its
// button ready.
void DesktopControls::OnLateFrame() {
    auto* input = engine().TryService<eng::Input>();
    const GameplayController* race = GameplayController::instance(engine()).get();
    if (!input) return;
    const bool shown = TouchControlsShown(input->lastInputKind());
    ShowTouchControls(shown, !race || race->controlsLive);
    ShowMissileKeys(!shown);
}

void DesktopControls::OnFrame() {
    auto* input = engine().TryService<eng::Input>();
    auto* manager = GetComponent<InputManager>();
    if (!input || !manager) return;
    const eng::Gamepad& pad = input->gamepad(0);
    GameplayController* race = GameplayController::instance(engine()).get();
    // Paused (or a result showing): no control presses anything; held ones are let go.
    const bool frozen = race && race->ispause;
    auto held = [&](Key k) { return k != Key::None && input->GetKey(k); };
    auto pressed = [&](Key k) { return k != Key::None && input->GetKeyDown(k); };

    // The pad's sticks and triggers act as the throttle, brake and steering buttons.
    const bool padHeld[4] = {
        pad.connected && pad.rightTrigger > 0.3f, pad.connected && pad.leftTrigger > 0.3f,
        pad.connected && pad.leftStick.x < -0.4f, pad.connected && pad.leftStick.x > 0.4f};
    for (size_t i = 0; i < std::size(kHeld); ++i) {
        const Binding& b = kHeld[i];
        bool now = !frozen && (held(b.key) || held(b.key2) ||
                               (b.hasPad && pad.connected && pad.Held(b.pad)) || (i < 4 && padHeld[i]));
        if (now != held_[i]) {
            held_[i] = now;
            (manager->*(now ? b.down : b.up))();
        }
    }

    // Presses: the missile stock, pause and reset.
    size_t k = std::size(kHeld);
    auto edge = [&](bool now) {
        bool was = held_[k];
        held_[k++] = now;
        return now && !was;
    };
    // Every edge is taken each frame, frozen or not, so that held_ stays current and a press made
    // while paused does not fire on resume.
    const bool shoulderL = edge(pad.connected && pad.Held(GamepadButton::LeftShoulder));
    const bool shoulderR = edge(pad.connected && pad.Held(GamepadButton::RightShoulder));
    const bool back = edge(pad.connected && pad.Held(GamepadButton::Back));
    const bool missile[3] = {pressed(Key::Alpha1) || shoulderL, pressed(Key::Alpha2) || shoulderR,
                             pressed(Key::Alpha3) || back};
    // Like the on-screen missile buttons, left to right: fired at once.
    if (!frozen)
        for (int i = 0; i < 3; ++i)
            if (missile[i]) manager->FireMissile(i + 1);
    if (!race) return;
    const bool start = edge(pad.connected && pad.Held(GamepadButton::Start));
    bool pauseKey = pressed(Key::P) || pressed(Key::Escape) || start;
    if (pauseKey && race->pausePanel) {
        if (race->pausePanel->activeSelf()) {
            race->Resume();
        } else if (!race->ispause) {
            race->OnClickPauseButton();
            race->Pause();
        }
    }
    if (pressed(Key::R) && !frozen && race->resetBtn && race->resetBtn->activeSelf()) race->ResetAtPosition();
}

}  // namespace screens
