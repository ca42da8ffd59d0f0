#include "screens/SettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "control/DrivingAssists.h"
#include "platform/input/Input.h"
#include "progress/PlayerPrefsController.h"
#include "screens/RaceTips.h"

namespace screens {

using eng::Vec2;
using ui::Theme;

void LiveLabel::Refresh() {
    if (eng::Text* t = text.get(); t && source) t->text = source();
}

void VolumeDrag::OnFrame() {
    eng::PointerArea* a = area.get();
    auto* input = engine().TryService<eng::Input>();
    auto* rect = a ? a->GetComponent<eng::UiRect>() : nullptr;
    if (!a || !input || !rect || !onValue) return;
    const eng::Rect r = rect->ScreenRect();
    const auto& touches = input->touches();
    // A finger that comes down on the bar holds it until it lifts, wherever it slides (the mouse
    // counts as one while its button is down).
    auto held = std::find_if(touches.begin(), touches.end(), [&](const eng::Touch& t) {
        return finger_ >= 0 ? t.fingerId == finger_ : a->hovered() && r.Contains(t.position);
    });
    if (held == touches.end()) {
        finger_ = -1;
        return;
    }
    finger_ = held->fingerId;
    const float at = r.size().x > 0 ? eng::math::Clamp01((held->position.x - r.min.x) / r.size().x) : 0.0f;
    onValue(static_cast<int32_t>(std::lround(at * static_cast<float>(PlayerPrefsController::kMaxVolume))));
}

// The keys as the race binds them: InputManager (WASD, Space, E) and DesktopControls (the arrows,
// drift, look back, missiles, pause, reset, the controller); F11 is the window's.
const ControlsHelp kControlsHelp[3] = {
    {"触屏",
     "< >: 转向\n油门: 前进\n刹车: 减速, 倒车\n漂移: 漂移, 蓄满储备\n加速: 用掉储备冲刺\n"
     "道具: 使用道具\n追踪 弹射 火箭: 导弹\n后视: 向后看\n复位: 回到赛道"},
    {"键盘",
     "W / Up: 油门\nS / Down: 刹车, 倒车\nA D / Left Right: 转向\nShift / K: 漂移\nSpace: 加速\n"
     "E: 道具\n1 2 3: 导弹\nQ: 后视\nP / Esc: 暂停\nR: 复位\nF11: 全屏"},
    {"手柄",
     "右扳机: 油门\n左扳机: 刹车\n左摇杆: 转向\nA: 漂移\nB: 加速\nX: 道具\nY: 后视\n"
     "LB RB Back: 导弹\nStart: 暂停\n菜单: 方向键, A 确认"},
};

namespace {

PlayerPrefsController* Prefs(eng::Engine& e) {
    return PlayerPrefsController::instance(e).get();
}

LiveLabel& Follow(eng::Text& text, std::function<std::string()> source) {
    auto& live = text.object().AddComponent<LiveLabel>();
    live.text = &text;
    live.source = std::move(source);
    live.Refresh();
    return live;
}

eng::Text& ButtonText(eng::Button& b) {
    return *b.object().GetComponentInChildren<eng::Text>(true);
}

// A volume: its caption, a bar and the value, with buttons a tenth down and up.
void VolumeRow(eng::Engine& e, eng::Transform& box, const std::string& name, float y, const char* caption,
               int32_t PlayerPrefsController::*value, void (PlayerPrefsController::*set)(int32_t),
               MainMenuController& menu) {
    constexpr int32_t kStep = 10;
    ui::Label(e, name + "Caption", box, {0.5f, 0.5f}, {-390, y}, {300, 60}, caption, 34);
    auto step = [&e, value, set, &menu](int32_t by) {
        return [&e, value, set, by, &menu] {
            if (PlayerPrefsController* p = Prefs(e)) (p->*set)(p->*value + by);
            menu.playButtonClick();
        };
    };
    ui::OnClick(ui::Button(e, name + "Down", box, {0.5f, 0.5f}, {-160, y}, {ui::kTouch, ui::kTouch}, "-",
                           Theme::kButtonAlt, 56),
                menu, step(-kStep));
    eng::Slider& bar = ui::Bar(e, name + "Bar", box, {0.5f, 0.5f}, {70, y}, {300, 44}, Theme::kButton);
    bar.SetRange(0, static_cast<float>(PlayerPrefsController::kMaxVolume));
    // The bar is a slider too: a finger (or the mouse) on it sets the volume where it is, held as
    // it slides. Its touch area is a thumb high, over the thin bar.
    // Not a button: the arrow keys pass it by for the - and + beside it.
    eng::SceneObject& slide = ui::Node(e, name + "Slide", box, {0.5f, 0.5f}, {70, y}, {300, ui::kTouch});
    auto& drag = slide.AddComponent<VolumeDrag>();
    drag.area = &slide.AddComponent<eng::PointerArea>();
    drag.onValue = [&e, value, set](int32_t v) {
        PlayerPrefsController* p = Prefs(e);
        if (p && p->*value != v) (p->*set)(v);
    };
    ui::OnClick(ui::Button(e, name + "Up", box, {0.5f, 0.5f}, {300, y}, {ui::kTouch, ui::kTouch}, "+",
                           Theme::kButtonAlt, 56),
                menu, step(kStep));
    eng::Text& shown = ui::Label(e, name + "Value", box, {0.5f, 0.5f}, {450, y}, {140, 60}, "", 36);
    eng::Ref<eng::Slider> barRef = &bar;
    Follow(shown, [&e, value, barRef] {
        const PlayerPrefsController* p = Prefs(e);
        const int32_t v = p ? p->*value : PlayerPrefsController::kDefaultVolume;
        if (barRef) barRef->SetValue(static_cast<float>(v));
        return std::to_string(v);
    });
}

// Shown instead of `settings` (which would show through), and back to it.
eng::SceneObject& BuildControlsPage(eng::Engine& e, eng::Transform& canvas, MainMenuController& menu,
                                    eng::SceneObject& settings) {
    ui::DialogParts d = ui::Dialog(e, "ControlsPanel", canvas, {1200, 680}, "操作说明");
    for (int i = 0; i < 3; ++i) {
        const float x = -400.0f + 400.0f * static_cast<float>(i);
        const std::string name = "Controls" + std::to_string(i);
        eng::Text& title = ui::Label(e, name + "Title", *d.box, {0.5f, 1}, {x, 84}, {380, 50},
                                     kControlsHelp[i].title, 36, Theme::kButton);
        // The column of what the player holds now says so (the order is touch, keys, controller).
        Follow(title, [&e, i] {
            const bool inUse = static_cast<int>(CurrentInput(e)) == i;
            return std::string(kControlsHelp[i].title) + (inUse ? " (正在使用)" : "");
        });
        ui::Label(e, name + "Lines", *d.box, {0.5f, 1}, {x, 140}, {392, 440}, kControlsHelp[i].lines, 30,
                  Theme::kText, eng::TextAlign::UpperLeft);
    }
    ui::Switches(ui::Button(e, "ControlsCloseButton", *d.box, {0.5f, 0}, {0, 20}, {240, ui::kTouch}, "返回",
                            Theme::kButtonAlt),
                 menu, &settings, d.root);
    d.root->SetActive(false);
    return *d.root;
}

// The quality button's captions: the platform's own choice, then low, medium and high.
constexpr const char* kQualityLabels[] = {"画质: 自动", "画质: 低", "画质: 中", "画质: 高"};
constexpr float kSwitchFont = 30;

// Round the platform's own choice, low, medium and high, and round again.
std::optional<eng::Quality> NextQuality(std::optional<eng::Quality> q) {
    if (!q) return eng::Quality::Low;
    if (*q == eng::Quality::High) return std::nullopt;
    return static_cast<eng::Quality>(static_cast<int>(*q) + 1);
}

// The driving assists and the controls' layout, each a switch that says its state; every change
// is saved at once and used by the next race.
eng::SceneObject& BuildDrivingPage(eng::Engine& e, eng::Transform& canvas, MainMenuController& menu,
                                   eng::SceneObject& settings) {
    using Torvane::DrivingAssists;
    ui::DialogParts d = ui::Dialog(e, "DrivingPanel", canvas, {1200, 680}, "驾驶辅助");
    struct Switch {
        const char* name;
        Vec2 at;
        bool DrivingAssists::*field;
        const char* on;
        const char* off;
    };
    // Three to a row: the assists, then the layout and the camera, then the picture.
    constexpr float kColumn = 395, kWidth = 375;
    const Switch switches[] = {
        {"AutoAccelerateButton",
         {-kColumn, 150},
         &DrivingAssists::autoAccelerate,
         "自动油门: 开",
         "自动油门: 关"},
        {"EasyDriftButton", {0, 150}, &DrivingAssists::easyDrift, "轻松漂移: 开", "轻松漂移: 关"},
        {"SteeringAssistButton",
         {kColumn, 150},
         &DrivingAssists::steeringAssist,
         "转向辅助: 开",
         "转向辅助: 关"},
        {"HandButton", {-kColumn, 10}, &DrivingAssists::leftHanded, "布局: 左手", "布局: 右手"},
        {"ButtonSizeButton", {0, 10}, &DrivingAssists::largeButtons, "按钮: 大", "按钮: 普通"},
    };
    for (const Switch& sw : switches) {
        eng::Button& b = ui::Button(e, sw.name, *d.box, {0.5f, 0.5f}, sw.at, {kWidth, ui::kTouch}, sw.off,
                                    Theme::kButton, kSwitchFont);
        const auto field = sw.field;
        const char* on = sw.on;
        const char* off = sw.off;
        Follow(ButtonText(b), [&e, field, on, off] { return DrivingAssists::Current(e).*field ? on : off; });
        ui::OnClick(b, menu, [&e, field] {
            DrivingAssists& a = DrivingAssists::Current(e);
            a.*field = !(a.*field);
            a.Save(e);
        });
    }
    // The race camera's shake on hits, a setting of the player's like the sound.
    eng::Button& shake = ui::Button(e, "CameraShakeButton", *d.box, {0.5f, 0.5f}, {kColumn, 10},
                                    {kWidth, ui::kTouch}, "镜头晃动: 开", Theme::kButton, kSwitchFont);
    Follow(ButtonText(shake), [&e] {
        const PlayerPrefsController* p = Prefs(e);
        return !p || p->cameraShake ? "镜头晃动: 开" : "镜头晃动: 关";
    });
    ui::OnClick(shake, menu, [&e] {
        if (PlayerPrefsController* p = Prefs(e)) p->SetCameraShake(!p->cameraShake);
    });
    // The picture: the platform's own choice (the browser steps down by its frame rate), or one
    // the player holds to; each press goes on to the next, and a change draws at once.
    eng::Button& picture = ui::Button(e, "QualityButton", *d.box, {0.5f, 0.5f}, {0, -130},
                                      {kWidth, ui::kTouch}, kQualityLabels[0], Theme::kButton, kSwitchFont);
    Follow(ButtonText(picture), [&e] {
        const PlayerPrefsController* p = Prefs(e);
        return kQualityLabels[p && p->quality ? static_cast<int>(*p->quality) : 0];
    });
    ui::OnClick(picture, menu, [&e] {
        if (PlayerPrefsController* p = Prefs(e)) p->SetQuality(NextQuality(p->quality));
    });
    ui::Switches(ui::Button(e, "DrivingCloseButton", *d.box, {0.5f, 0}, {0, 20}, {240, ui::kTouch}, "返回",
                            Theme::kButtonAlt),
                 menu, &settings, d.root);
    d.root->SetActive(false);
    return *d.root;
}

}  // namespace

void BuildSettings(eng::Engine& e, eng::Transform& canvas, MainMenuController& menu) {
    ui::DialogParts d = ui::Dialog(e, "SettingPanel", canvas, {1140, 700}, "设置");
    menu.settingPanel = d.root;
    eng::Transform& box = *d.box;
    VolumeRow(e, box, "SoundVolume", 200, "音效音量", &PlayerPrefsController::soundVolumeValue,
              &PlayerPrefsController::SetSoundVolume, menu);
    VolumeRow(e, box, "MusicVolume", 80, "音乐音量", &PlayerPrefsController::musicVolumeValue,
              &PlayerPrefsController::SetMusicVolume, menu);

    // One music button that says whether music is on; sound, the master switch, may turn it off.
    eng::Button& music =
        ui::Button(e, "MusicButton", box, {0.5f, 0.5f}, {-370, -40}, {320, ui::kTouch}, "音乐: 开");
    Follow(ButtonText(music), [&e] {
        const PlayerPrefsController* p = Prefs(e);
        return p && p->isMusicOn ? "音乐: 开" : "音乐: 关";
    });
    ui::OnClick(music, menu, [&e, &menu] {
        const PlayerPrefsController* p = Prefs(e);
        if (p && p->isMusicOn)
            menu.MusicOff();
        else
            menu.MusicOn();
    });

    eng::Button& language =
        ui::Button(e, "LanguageButton", box, {0.5f, 0.5f}, {0, -40}, {320, ui::kTouch}, "语言: 中文");
    Follow(ButtonText(language), [&e] {
        const PlayerPrefsController* p = Prefs(e);
        return p && p->currentLanguage() == "en" ? "语言: English" : "语言: 中文";
    });
    ui::OnClick(language, menu, [&e, &menu] {
        if (PlayerPrefsController* p = Prefs(e)) p->SetLanguage(p->currentLanguage() == "en" ? "zh" : "en");
        menu.playButtonClick();
    });

    eng::SceneObject& page = BuildControlsPage(e, canvas, menu, *d.root);
    eng::Button& controls =
        ui::Button(e, "ControlsButton", box, {0.5f, 0.5f}, {370, -40}, {320, ui::kTouch}, "操作说明");
    ui::OnClick(controls, menu, [&menu] { menu.playButtonClick(); });
    ui::Switches(controls, menu, &page, d.root);

    eng::SceneObject& driving = BuildDrivingPage(e, canvas, menu, *d.root);
    eng::Button& assists =
        ui::Button(e, "DrivingButton", box, {0.5f, 0.5f}, {0, -162}, {320, ui::kTouch}, "驾驶辅助");
    ui::OnClick(assists, menu, [&menu] { menu.playButtonClick(); });
    ui::Switches(assists, menu, &driving, d.root);

    ui::OnClick(
        ui::Button(e, "PrivacyPageButton", box, {0.5f, 0.5f}, {-370, -162}, {320, ui::kTouch}, "隐私政策"),
        menu, [&menu] { menu.Private(); });
    ui::OnClick(
        ui::Button(e, "PrivacyLinkButton", box, {0.5f, 0.5f}, {370, -162}, {320, ui::kTouch}, "隐私链接"),
        menu, [&menu] { menu.PrivacyPolicy(); });
    ui::Switches(ui::Button(e, "SettingCloseButton", box, {0.5f, 0}, {0, 20}, {240, ui::kTouch}, "关闭",
                            Theme::kButtonAlt),
                 menu, nullptr, d.root);
}

}  // namespace screens
