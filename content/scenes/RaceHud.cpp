#include "content/scenes/RaceHud.h"

#include <string>

#include "control/DrivingAssists.h"
#include "flow/EndRewardHint.h"
#include "platform/app/Application.h"
#include "platform/ui/Animator.h"
#include "platform/ui/UiNavigation.h"
#include "screens/DesktopControls.h"
#include "screens/DrivingLayout.h"
#include "screens/KartStatusDisplay.h"
#include "screens/LapCounter.h"
#include "screens/RaceMinimap.h"
#include "screens/RaceStandings.h"
#include "screens/RaceTips.h"
#include "screens/RivalLegend.h"
#include "screens/UiKit.h"

namespace content {

namespace ui = screens::ui;

using eng::Color;
using eng::Vec2;
using ui::Theme;

namespace {

// Between pause and reset: a thumb that misses pause must not respawn the kart. 48 canvas units
// are 4.8 mm on the smallest phone shape the layouts are made for (the reference shown at 0.54).
constexpr float kPauseResetGap = 48;

eng::SceneObject& Toggle(eng::SceneObject& o, bool active) {
    o.SetActive(active);
    return o;
}

// Control outlines: a light ring round a dark one.
constexpr Color kEdgeLight{1, 1, 1, 0.38f};
constexpr Color kEdgeDark{0, 0, 0, 0.5f};

// The first race on a touch device offers auto-accelerate (on there until the player chooses):
// the choice is kept, and the controls change at once.
void AutoAccelerateOffer(eng::Engine& e, eng::Transform& canvas, GameplayController& gc,
                         screens::DrivingLayout& layout) {
    eng::Image& box =
        ui::Box(e, "AutoAccelerateOffer", canvas, {0.5f, 1}, {0, 190}, {700, 150}, Theme::kPanel);
    ui::Label(e, "AutoAccelerateOfferText", box.transform(), {0.5f, 1}, {0, 8}, {680, 56},
              "自动油门: 只需转向和刹车", 32);
    // The offer, the layout and the race controller all belong to the race scene.
    eng::SceneObject* offer = &box.object();
    screens::DrivingLayout* placed = &layout;
    for (const bool on : {true, false}) {
        eng::Button& b = ui::Button(e, on ? "AutoAccelerateOnButton" : "AutoAccelerateOffButton",
                                    box.transform(), {0.5f, 0}, {on ? -170.0f : 170.0f, 12}, {300, 72},
                                    on ? "开启" : "不用", on ? Theme::kButton : Theme::kButtonAlt, 32);
        ui::OnClick(b, gc, [&e, offer, placed, on] {
            Torvane::DrivingAssists& a = Torvane::DrivingAssists::Current(e);
            a.autoAccelerate = on;
            a.Save(e);
            placed->Apply(a);
            offer->SetActive(false);
        });
    }
}

// The race screen's builders, one per feature, called in the order the screen has always been
// made (siblings draw in the order they were made).
struct RaceScreen {
    eng::Engine& e;
    GameplayController& gc;
    Torvane::InputManager& input;
    eng::Transform& c;  // the race canvas

    // Clock and mode top left, coins top right, the pause and reset buttons.
    void TopBar(eng::Transform& h) const {
        eng::SceneObject& timeBar = ui::Node(e, "TimeBar", h, {0, 1}, {20, 16}, {220, 56});
        timeBar.AddComponent<eng::Image>().color = Theme::kPanel;
        gc.timeBar = &timeBar;
        gc.timeText =
            &ui::Label(e, "TimeText", timeBar.transform(), {0.5f, 0.5f}, {0, 0}, {200, 48}, "0 : 0", 34);
        gc.infoText = &ui::Label(e, "InfoText", h, {0, 1}, {20, 76}, {220, 36}, "", 26);
        ui::Box(e, "CoinIcon", h, {1, 1}, {200, 144}, {40, 40}, Color(1.0f, 0.8f, 0.1f));
        gc.coinTexts.emplace_back(&ui::Label(e, "CoinText", h, {1, 1}, {20, 138}, {170, 52}, "0", 34,
                                             Theme::kText, eng::TextAlign::MiddleLeft));
        eng::Button& pause = ui::Button(e, "PauseButton", h, {1, 1}, {20, 16}, {ui::kTouch, ui::kTouch}, "II",
                                        Theme::kButtonAlt, 44);
        gc.pauseButton = &pause;
        ui::OnClick(pause, gc, [&gc = gc] {
            gc.OnClickPauseButton();
            gc.Pause();
        });
        // Narrow enough to stay clear of the lap box on a 16:9 screen.
        eng::Button& reset = ui::Button(e, "ResetButton", h, {1, 1}, {20 + ui::kTouch + kPauseResetGap, 16},
                                        {140, ui::kTouch}, "复位", Theme::kButtonAlt, 34);
        gc.resetBtn = &reset.object();
        ui::OnClick(reset, gc, [&gc = gc] { gc.ResetAtPosition(); });
    }

    // The missile stock on the right: a tap fires at once, as keys 1 to 3 do.
    void MissileButtons(eng::Transform& h) const {
        eng::Button* missileButtons[3];
        eng::Text* missileTexts[3];
        for (int i = 0; i < 3; ++i) {
            missileButtons[i] = &ui::Button(
                e, "MissileButton" + std::to_string(i + 1), h, {1, 0}, {20 + 132.0f * (2 - i), 364},
                {120, ui::kTouch}, screens::kMissileLabels[i], Color(0.9f, 0.25f + 0.25f * i, 0.2f), 30);
            missileTexts[i] =
                &ui::Label(e, "MissileCount" + std::to_string(i + 1), missileButtons[i]->transform(), {1, 1},
                           {-6, -6}, {40, 30}, "2", 24, Theme::kText);
        }
        gc.missileBtn1 = missileButtons[0];
        gc.missileBtn2 = missileButtons[1];
        gc.missileBtn3 = missileButtons[2];
        gc.missle1Text = missileTexts[0];
        gc.missle2Text = missileTexts[1];
        gc.missle3Text = missileTexts[2];
        // A tap fires at once, as keys 1 to 3 do; the held item stays.
        for (int i = 0; i < 3; ++i)
            ui::OnControl(*missileButtons[i], input, [&input = input, i] { input.FireMissile(i + 1); });
    }

    // How the player is doing: the place and the route's strip at the top, where a glance goes,
    // the speed above the steering, clear of the kart.
    screens::RaceStandings& Standings(eng::SceneObject& hud) const {
        eng::Transform& h = hud.transform();
        auto& standings = hud.AddComponent<screens::RaceStandings>();
        eng::SceneObject& placeBox = ui::Node(e, "PlaceBox", h, {0.5f, 1}, {0, 12}, {360, 84});
        placeBox.AddComponent<eng::Image>().color = Theme::kPanel;
        standings.view.place = &ui::Label(e, "PlaceText", placeBox.transform(), {0.5f, 0.5f}, {0, 0},
                                          {340, 80}, "", 60, Theme::kButton);
        eng::Image& strip =
            ui::Box(e, "ProgressStrip", h, {0.5f, 1}, {0, 112}, {360, 12}, Color(1, 1, 1, 0.35f));
        strip.raycastTarget = false;
        standings.view.strip = strip.GetComponent<eng::UiRect>();
        ui::Box(e, "FinishFlag", strip.transform(), {1, 0.5f}, {-3, 0}, {6, 30}, Theme::kText).raycastTarget =
            false;
        return standings;
    }

    // The map beside the clock, top left: over the sky, clear of the place, the strip and the
    // notices in the middle.
    void Minimap(eng::SceneObject& hud) const {
        eng::Transform& h = hud.transform();
        eng::SceneObject& mapBox = ui::Node(e, "Minimap", h, {0, 1}, {292, 12}, {160, 160});
        mapBox.AddComponent<eng::Image>().color = Theme::kPanel;
        mapBox.GetComponent<eng::Image>()->raycastTarget = false;
        eng::SceneObject& route =
            ui::Node(e, "MinimapRoute", mapBox.transform(), {0.5f, 0.5f}, {0, 0}, {150, 150});
        route.AddComponent<eng::Image>().raycastTarget = false;
        hud.AddComponent<screens::RaceMinimap>().map = route.GetComponent<eng::UiRect>();
        // Who the dots are: the rivals by name under the map, clear of the tips in the middle.
        eng::SceneObject& legend = ui::Node(e, "MinimapLegend", h, {0, 1}, {292, 180}, {120, 6 * 30});
        auto& plate = legend.AddComponent<eng::Image>();
        plate.color = Theme::kPanel;
        plate.raycastTarget = false;
        hud.AddComponent<screens::RivalLegend>().area = legend.GetComponent<eng::UiRect>();
    }

    // The speed, and the notices in the middle of the view.
    void SpeedAndNotices(eng::Transform& h, screens::RaceStandings& standings) const {
        eng::SceneObject& speedBox = ui::Node(e, "SpeedBox", h, {0, 0}, {0, 0}, {230, 60});  // DrivingLayout
        speedBox.AddComponent<eng::Image>().color = Theme::kPanel;
        standings.view.speed = &ui::Label(e, "SpeedText", speedBox.transform(), {0.5f, 0.5f}, {0, 0},
                                          {220, 56}, "0 km/h", 40, Theme::kText);
        auto notice = [&](const char* name, const char* text, eng::Vec2 at, eng::Vec2 size,
                          const Color& color) {
            eng::Image& box = ui::Box(e, name, h, {0.5f, 0.5f}, at, size, color);
            box.raycastTarget = false;
            ui::Label(e, std::string(name) + "Text", box.transform(), {0.5f, 0.5f}, {0, 0}, size, text,
                      size.y * 0.62f);
            return &box.object();
        };
        standings.view.wrongWay =
            notice("WrongWay", "逆行! 请掉头", {0, 130}, {460, 100}, Color(0.8f, 0.1f, 0.08f, 0.88f));
        standings.view.respawnNotice =
            notice("RespawnNotice", "已回到赛道", {0, 20}, {400, 72}, Color(0.1f, 0.35f, 0.7f, 0.88f));
        // The lap beside the place, and the last lap's notice where the wrong-way warning would be.
        auto& laps = h.object().AddComponent<screens::LapCounter>();
        eng::SceneObject& lapBox = ui::Node(e, "LapBox", h, {0.5f, 1}, {250, 12}, {124, 84});
        lapBox.AddComponent<eng::Image>().color = Theme::kPanel;
        laps.lapBox = &lapBox;
        laps.lapText = &ui::Label(e, "LapText", lapBox.transform(), {0.5f, 0.5f}, {0, 0}, {118, 80}, "", 36,
                                  Theme::kText);
        laps.lastLapNotice =
            notice("LastLapNotice", "最后一圈!", {0, 130}, {420, 90}, Color(0.85f, 0.5f, 0.05f, 0.9f));
    }

    // On-screen driving controls, held buttons wired to the control state, placed by
    // DrivingLayout for the player's hand, button size and assists. Each is held while a finger
    // is on it, one that slides onto it included: a thumb slides from < to > and from the
    // throttle to the brake without a lift.
    void DrivingControls(bool autopilot) const {
        eng::SceneObject& controls = ui::Panel(e, "ControlsPanel", c, Color(0, 0, 0, 0));
        eng::Transform& k = controls.transform();
        struct Held {
            const char* name;
            const char* label;
            float fontSize;
            void (Torvane::InputManager::*down)();
            void (Torvane::InputManager::*up)();
        };
        using IM = Torvane::InputManager;
        // clang-format off
        const Held held[] = {
            {"LeftButton", "<", 64, &IM::LeftDown, &IM::LeftUp},
            {"RightButton", ">", 64, &IM::RightDown, &IM::RightUp},
            {"RaceButton", "油门", 40, &IM::RaceDown, &IM::RaceUp},
            {"BrakeButton", "刹车", 36, &IM::BrakeDown, &IM::BrakeUp},
            {"DriftButton", "漂移", 36, &IM::DriftDown, &IM::DriftUp},
            {"BoostButton", "加速", 36, &IM::BoostDown, &IM::BoostUp},
            {"ItemButton", "道具", 36, &IM::ItemDown, &IM::ItemUp},
            {"LookBackButton", "后视", 32, &IM::LookBackDown, &IM::LookBackUp},
        };
        // clang-format on
        auto& layout = controls.AddComponent<screens::DrivingLayout>();
        for (const Held& b : held) {
            // The outline first, under its plate: light outside, dark inside, seen on any ground.
            eng::Image& edge =
                ui::Box(e, std::string(b.name) + "Edge", k, {0, 0}, {0, 0}, {1, 1}, kEdgeLight);
            edge.raycastTarget = false;
            eng::Image& inner = ui::Box(e, std::string(b.name) + "EdgeInner", edge.transform(), {0.5f, 0.5f},
                                        {0, 0}, {0, 0}, kEdgeDark);
            inner.raycastTarget = false;
            inner.GetComponent<eng::UiRect>()->Stretch(2);
            eng::Button& btn =
                ui::Button(e, b.name, k, {0, 0}, {0, 0}, {1, 1}, b.label, Theme::kControl, b.fontSize);
            // Look back sits beside the steering: a steering thumb sliding past must not press it.
            btn.followsFinger = std::string_view(b.name) != "LookBackButton";
            auto down = b.down, up = b.up;
            ui::OnHold(
                btn, input, [&input = input, down] { (input.*down)(); },
                [&input = input, up] { (input.*up)(); });
            layout.Add(btn.object(), &edge.object());
        }
        for (eng::Button* m : {gc.missileBtn1.get(), gc.missileBtn2.get(), gc.missileBtn3.get()})
            if (m) layout.Add(m->object(), nullptr);
        if (eng::SceneObject* speed = e.Find("SpeedBox")) layout.Add(*speed, nullptr);
        Torvane::DrivingAssists& assists = Torvane::DrivingAssists::Current(e);
        layout.Apply(assists);
        gc.ControlsPanel = &controls;
        if (eng::Application::TouchOnly() && !assists.autoAccelerateChosen && !autopilot)
            AutoAccelerateOffer(e, c, gc, layout);
        if (autopilot) controls.AddComponent<eng::CanvasGroup>().alpha = 0.4f;
    }

    // The countdown big in the middle of the view, on a dark plate so it reads over sky and road.
    void Countdown() const {
        gc.CounterText = &ui::Label(e, "CounterText", c, {0.5f, 0.5f}, {0, 40}, {460, 300}, "3", 260,
                                    Color(1, 0.85f, 0.1f));
        auto& plate = gc.CounterText->object().AddComponent<eng::Image>();
        plate.color = Color(0, 0, 0, 0.45f);
        plate.raycastTarget = false;
        Toggle(gc.CounterText->object(), false);
    }

    eng::SceneObject& ResultPanel(const char* name, const char* title, const Color& titleColor) const {
        eng::SceneObject& p = ui::Panel(e, name, c, Theme::kPanel);
        p.AddComponent<eng::UiNavigation>();
        ui::Label(e, "Title", p.transform(), {0.5f, 0.5f}, {0, 250}, {700, 110}, title, 80, titleColor);
        return p;
    }

    void LeaveButtons(eng::Transform& p, bool next, float y) const {
        float x = next ? -300 : -160;
        if (next) {
            ui::OnClick(ui::Button(e, "NextButton", p, {0.5f, 0.5f}, {x, y}, {260, ui::kTouch}, "下一关"), gc,
                        [&gc = gc] { gc.Next(); });
            x += 300;
        }
        ui::OnClick(ui::Button(e, "HomeButton", p, {0.5f, 0.5f}, {x, y}, {260, ui::kTouch}, "主页",
                               Theme::kButtonAlt),
                    gc, [&gc = gc] { gc.Home(); });
        x += 300;
        ui::OnClick(ui::Button(e, "RetryButton", p, {0.5f, 0.5f}, {x, y}, {260, ui::kTouch}, "重试",
                               Theme::kButtonAlt),
                    gc, [&gc = gc] { gc.Retry(); });
    }

    // The run on the left (place, time, best time, then the reward line), the field's finishing
    // order on the right.
    static constexpr float kRunX = -300, kRunWidth = 580, kOrderX = 330, kOrderTop = 205, kRowFont = 34;
    static constexpr int kRows = screens::RaceStandings::kListedKarts;
    void ResultLines(eng::Transform& p, const std::string& prefix, screens::ResultView& lines) const {
        lines.place = &ui::Label(e, prefix + "Place", p, {0.5f, 0.5f}, {kRunX, 160}, {kRunWidth, 64}, "", 52,
                                 Theme::kButton);
        lines.time = &ui::Label(e, prefix + "Time", p, {0.5f, 0.5f}, {kRunX, 100}, {kRunWidth, 52}, "", 40);
        lines.best = &ui::Label(e, prefix + "Best", p, {0.5f, 0.5f}, {kRunX, 48}, {kRunWidth, 48}, "", 36);
        const float pad = screens::RaceStandings::kOrderPadding, height = kRowFont * kRows + 2 * pad;
        eng::Image& order = ui::Box(e, prefix + "Order", p, {0.5f, 0.5f}, {kOrderX, kOrderTop}, {440, height},
                                    Color(0, 0, 0, 0.3f));
        order.raycastTarget = false;
        // Hung from its top: it is cut to the rows the field fills.
        lines.order = order.GetComponent<eng::UiRect>();
        lines.order->pivot = {0.5f, 1};
        eng::Image& band = ui::Box(e, prefix + "OrderPlayer", order.transform(), {0, 1}, {4, pad},
                                   {432, kRowFont}, Color(1, 0.85f, 0.1f, 0.3f));
        band.raycastTarget = false;
        lines.playerRow = band.GetComponent<eng::UiRect>();
        auto column = [&](const char* name, float x, float width, eng::TextAlign align) {
            eng::Text& t = ui::Label(e, prefix + name, order.transform(), {0, 1}, {x, pad},
                                     {width, height - 2 * pad}, "", kRowFont, Theme::kText, align);
            return &t;
        };
        lines.orderPlaces = column("OrderPlaces", 12, 50, eng::TextAlign::UpperRight);
        lines.orderNames = column("OrderNames", 84, 170, eng::TextAlign::UpperLeft);
        lines.orderTimes = column("OrderTimes", 262, 166, eng::TextAlign::UpperRight);
    }

    // A result panel: its title, the run's lines and the order, the reward line and the way out.
    eng::SceneObject& Result(const char* name, const char* title, const Color& titleColor, const char* prefix,
                             screens::ResultView& lines, eng::Ref<eng::Text>& reward, const char* rewardText,
                             float rewardFont) const {
        eng::SceneObject& panel = ResultPanel(name, title, titleColor);
        ResultLines(panel.transform(), prefix, lines);
        reward = &ui::Label(e, "RewardText", panel.transform(), {0.5f, 0.5f}, {kRunX, -10}, {kRunWidth, 60},
                            rewardText, rewardFont);
        LeaveButtons(panel.transform(), true, -180);
        return panel;
    }

    void Results(screens::RaceStandings& standings) const {
        gc.completePanel = &Result("CompletePanel", "胜利!", Color(1, 0.85f, 0.1f), "Complete",
                                   standings.view.complete, gc.rewardTextComplete, "奖励 : 2000", 44);
        gc.failedPanel = &Result("FailedPanel", "失败", Color(0.95f, 0.35f, 0.3f), "Failed",
                                 standings.view.failed, gc.rewardTextFailed, "", 36);
    }

    void Pause() const {
        eng::SceneObject& paused = ResultPanel("PausePanel", "暂停", Theme::kText);
        ui::OnClick(
            ui::Button(e, "ResumeButton", paused.transform(), {0.5f, 0.5f}, {0, 80}, {360, 120}, "继续"), gc,
            [&gc = gc] { gc.Resume(); });
        // Ending a run pays the consolation reward once the race has lasted a minute (3000 after
        // three minutes of free roam); earlier it only leaves.
        ui::OnClick(ui::Button(e, "EndButton", paused.transform(), {0.5f, 0.5f}, {0, -50}, {360, ui::kTouch},
                               "结束", Theme::kButtonAlt),
                    gc, [&gc = gc] { gc.EndRace(); });
        paused.AddComponent<EndRewardHint>().text = &ui::Label(e, "EndHint", paused.transform(), {0.5f, 0.5f},
                                                               {0, -128}, {800, 40}, "", 26, Theme::kText);
        LeaveButtons(paused.transform(), false, -236);
        gc.pausePanel = &paused;
    }

    // The loading panel and the fader over everything.
    void LoadingAndFader() const {
        eng::SceneObject& loading = ui::Panel(e, "LoadingPanel", c, Color(0.02f, 0.02f, 0.05f, 1));
        ui::Label(e, "LoadingText", loading.transform(), {0.5f, 0.5f}, {0, 0}, {600, 100}, "加载中...", 56);
        gc.loadingPanel = &Toggle(loading, false);

        eng::SceneObject& fader = ui::Panel(e, "FaderPanel", c, Color(0, 0, 0, 1));
        fader.GetComponent<eng::Image>()->raycastTarget = false;
        fader.AddComponent<eng::CanvasGroup>();
        fader.AddComponent<eng::Animator>().fades.push_back({"IsFadeOut", 1, 0, 1});
        gc.FaderPanel = &fader;
    }
};

}  // namespace

Torvane::UIControl* BuildRaceUi(eng::Engine& e, GameplayController& gc, Torvane::InputManager& input,
                                bool autopilot) {
    // The race canvas takes no arrow keys (they drive); its pause and result panels do.
    eng::SceneObject& canvas = ui::Canvas(e, "Canvas", 0, /*navigation=*/false);
    const RaceScreen s{e, gc, input, canvas.transform()};
    eng::SceneObject& hud = ui::Panel(e, "HudPanel", s.c, Color(0, 0, 0, 0));
    s.TopBar(hud.transform());
    s.MissileButtons(hud.transform());
    gc.HudPanel = &hud;
    // The kart's status: boost charge, reserve, jump air time and the held item.
    Torvane::UIControl& status = screens::CreateKartStatusDisplay(e, hud, nullptr);
    screens::RaceStandings& standings = s.Standings(hud);
    s.Minimap(hud);
    s.SpeedAndNotices(hud.transform(), standings);
    s.DrivingControls(autopilot);
    s.Countdown();
    s.Results(standings);
    s.Pause();
    s.LoadingAndFader();
    screens::AddFirstRaceTips(e, s.c);
    // Below the held item; over the panels too, so a reward that could not be saved is seen.
    ui::SaveStatus(e, s.c, 132);
    return &status;
}

}  // namespace content
