#include "screens/RaceTips.h"

#include <algorithm>
#include <iterator>

#include "control/DrivingAssists.h"
#include "control/ItemCaster.h"
#include "kart/Kart.h"
#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "progress/PlayerPrefsController.h"
#include "screens/UiKit.h"

namespace screens {

const char* const FirstRaceTips::kTips[4] = {
    "按住油门 (W) 前进\n< > (A D) 转向",
    "转弯时按住漂移 (Shift)\n漂移蓄满储备",
    "按加速 (空格)\n用掉储备冲刺",
    "开过道具盒拿道具\n按道具 (E) 使用",
};

const char* const FirstRaceTips::kTouchTips[4] = {
    "按住 油门 前进\n按住 < > 转向",
    "转弯时按住 漂移\n漂移蓄满储备",
    "按 加速\n用掉储备冲刺",
    "开过道具盒拿道具\n按 道具 使用",
};

const char* const FirstRaceTips::kPadTips[4] = {
    "右扳机 前进\n左摇杆 转向",
    "转弯时按住 A 漂移\n漂移蓄满储备",
    "按 B 加速\n用掉储备冲刺",
    "开过道具盒拿道具\n按 X 使用",
};

// By InputInUse: with auto gas on there is no throttle to hold (on a phone no Gas button at all).
const char* const FirstRaceTips::kAutoGasFirstTips[3] = {
    "自动油门, 无需按住\n按住 < > 转向",
    "自动油门, 无需按住\n< > (A D) 转向",
    "自动油门, 无需按住\n左摇杆 转向",
};

InputInUse CurrentInput(eng::Engine& engine) {
    const eng::Input* input = engine.TryService<eng::Input>();
    switch (input ? input->lastInputKind() : eng::InputKind::None) {
        case eng::InputKind::Pointer:
            return input->mousePresent() ? InputInUse::Keyboard : InputInUse::Touch;
        case eng::InputKind::Gamepad:
            return InputInUse::Gamepad;
        case eng::InputKind::Keyboard:
            return InputInUse::Keyboard;
        case eng::InputKind::None:
            break;
    }
    return eng::Application::TouchOnly() ? InputInUse::Touch : InputInUse::Keyboard;
}

const char* const* FirstRaceTips::TipsFor(eng::Engine& engine) {
    switch (CurrentInput(engine)) {
        case InputInUse::Touch:
            return kTouchTips;
        case InputInUse::Gamepad:
            return kPadTips;
        case InputInUse::Keyboard:
            break;
    }
    return kTips;
}

const char* FirstRaceTips::TipFor(eng::Engine& engine, int index) {
    if (index == 0 && Torvane::DrivingAssists::Current(engine).autoAccelerate)
        return kAutoGasFirstTips[static_cast<int>(CurrentInput(engine))];
    return TipsFor(engine)[index];
}

namespace {

// The boost tip comes once the reserve has something in it (the player has just drifted), the
// item tip once an item is held; each after kLateSeconds at the latest.
constexpr int kBoostTip = 2;
constexpr int kItemTip = 3;
constexpr float kLateSeconds = 12;

const GameplayController* Race(eng::Engine& e) {
    return GameplayController::instance(e).get();
}

}  // namespace

void FirstRaceTips::OnStart() {
    const PlayerPrefsController* prefs = PlayerPrefsController::instance(engine()).get();
    active_ = prefs && !prefs->isTipsShown;
    Dismiss();
}

bool FirstRaceTips::Due() const {
    const GameplayController* race = Race(engine());
    if (!race || race->ispause) return false;
    // After the countdown: its label has shown and gone.
    if (clock_ < 1 || (race->CounterText && race->CounterText->isActiveAndEnabled())) return false;
    if (next_ == 0) return true;
    if (since_ < kGapSeconds) return false;
    if (next_ != kBoostTip && next_ != kItemTip) return true;
    if (since_ >= kLateSeconds || !race->player) return true;
    if (next_ == kBoostTip) {
        const Torvane::Kart* kart = race->player->GetComponent<Torvane::Kart>();
        return kart && kart->boostReserve > 0;
    }
    const Torvane::ItemCaster* caster = race->player->GetComponent<Torvane::ItemCaster>();
    return caster && caster->item;
}

bool FirstRaceTips::NoticeUp() const {
    return std::any_of(giveWayTo.begin(), giveWayTo.end(),
                       [](const eng::Ref<eng::SceneObject>& o) { return o.get() && o->activeInHierarchy(); });
}

void FirstRaceTips::OnFrame() {
    if (!active_) return;
    const float dt = engine().time().frameTime();
    clock_ += dt;
    since_ += dt;
    const GameplayController* race = Race(engine());
    // The pause panel or a result takes the screen: no tip over it, and none after the race.
    if (race && race->isTimerStoped) active_ = false;
    if (shown_ && race && (race->ispause || !active_)) Dismiss();
    if (!active_) return;
    if (shown_ && since_ >= kShowSeconds) Dismiss();
    if (NoticeUp()) {
        // Put back, to be shown again once the notice has gone.
        if (shown_) {
            --next_;
            Dismiss();
        }
        return;
    }
    if (!shown_ && next_ < static_cast<int>(std::size(kTips)) && Due()) Show();
}

void FirstRaceTips::Show() {
    if (next_ == 0)
        if (PlayerPrefsController* prefs = PlayerPrefsController::instance(engine()).get())
            prefs->SetTipsShown();
    if (text) text->text = TipFor(engine(), next_);
    if (panel) panel->SetActive(true);
    ++next_;
    shown_ = true;
    since_ = 0;
}

void FirstRaceTips::Dismiss() {
    if (panel) panel->SetActive(false);
    if (shown_) since_ = 0;
    shown_ = false;
}

FirstRaceTips& AddFirstRaceTips(eng::Engine& e, eng::Transform& canvas) {
    static constexpr eng::Color kTipColor{0.05f, 0.07f, 0.14f, 0.78f};
    eng::SceneObject& holder = e.CreateObject("FirstRaceTips", &canvas);
    holder.AddComponent<eng::UiRect>().Stretch();
    auto& tips = holder.AddComponent<FirstRaceTips>();
    // Above the middle of the view, between the place strip and the driving controls.
    eng::Button& tip = ui::Button(e, "TipPanel", holder.transform(), {0.5f, 0.5f}, {0, 30}, {400, ui::kTouch},
                                  FirstRaceTips::kTips[0], kTipColor, 26);
    tips.panel = &tip.object();
    tips.text = tip.object().GetComponentInChildren<eng::Text>(true);
    tips.text->color = ui::Theme::kText;
    tip.pressScale = 0.97f;
    ui::OnClick(tip, tips, [&tips] { tips.Dismiss(); });
    return tips;
}

}  // namespace screens
