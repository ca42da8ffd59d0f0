#include "content/scenes/RaceHud.h"

#include <string>

#include "control/DrivingAssists.h"
#include "flow/EndRewardHint.h"
#include "platform/app/Application.h"
#include "platform/ui/Animator.h"
#include "platform/ui/UiAppear.h"
#include "platform/ui/UiNavigation.h"
#include "screens/ButtonRow.h"
#include "screens/DesktopControls.h"
#include "screens/DrivingLayout.h"
#include "screens/Icons.h"
#include "screens/KartStatusDisplay.h"
#include "screens/LapCounter.h"
#include "screens/NoticeStack.h"
#include "screens/RaceMinimap.h"
#include "screens/RaceOrder.h"
#include "screens/RaceStandings.h"
#include "screens/RaceTips.h"
#include "screens/UiKit.h"

namespace content {

namespace ui = screens::ui;
using screens::icons::Icon;

using eng::Color;
using eng::Vec2;
using ui::Theme;

namespace {

// Between pause and reset: a thumb that misses pause must not respawn the kart. 48 canvas units
// are 4.8 mm on the smallest phone shape the layouts are made for (the reference shown at 0.54).
constexpr float kPauseResetGap = 48;

// Hands the object back so that a panel can be switched and its address stored in one expression,
// as the loading panel does below.
eng::SceneObject& Toggle(eng::SceneObject& o, bool active) {
    o.SetActive(active);
    return o;
}

// A control's plate: dark and see-through so the world shows, with a light rim that reads against
// a bright sky and a dark road alike. No shadow: one layer a control, as the driving controls
// cover much of the screen and a phone's GPU pays for every blended pixel. It lights up when held.
void ControlLook(eng::Button& b, float corner) {
    auto& plate = *b.GetComponent<eng::Image>();
    plate.color = Theme::kControl;
    plate.shape = {};
    plate.shape.cornerRadius = corner;
    plate.shape.outlineWidth = 3;
    plate.shape.outlineColor = Color(1, 1, 1, 0.55f);
    b.pressedColor = Color(5, 6, 8, 1.7f);
}

// An icon in the middle of `parent`, `side` canvas units square.
eng::Image& IconOn(eng::Engine& e, const std::string& name, eng::Transform& parent, Icon icon, float side) {
    eng::Image& img = ui::Box(e, name, parent, {0.5f, 0.5f}, Vec2(0.0f), {side, side}, Color(1, 1, 1, 1));
    img.texture = screens::icons::Get(icon);
    img.raycastTarget = false;
    return img;
}

// The first race on a touch device offers auto-accelerate (on there until the player chooses):
// the choice is kept, and the controls change at once.
void AutoAccelerateOffer(eng::Engine& e, eng::Transform& canvas, GameplayController& gc,
                         screens::DrivingLayout& layout) {
    eng::Image& box =
        ui::Box(e, "AutoAccelerateOffer", canvas, {0.5f, 1}, {0, 190}, {700, 150}, Theme::kPanel);
    ui::PlateLook(box);
    box.object().AddComponent<eng::UiAppear>();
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

// A short notice in the middle of the view: outlined words, no box; the notice stack places it.
eng::SceneObject& Notice(eng::Engine& e, eng::Transform& h, const char* name, const char* text, Vec2 size,
                         const Color& color) {
    eng::SceneObject& o = ui::Node(e, name, h, {0.5f, 0.5f}, Vec2(0.0f), size);
    eng::Text& t = ui::Outlined(ui::Label(e, std::string(name) + "Text", o.transform(), {0.5f, 0.5f}, {0, 0},
                                          size, text, size.y * 0.72f, color));
    t.outlineWidth = 4;
    return o;
}

// The race screen's builders, one per feature, called in the order the screen has always been
// made (siblings draw in the order they were made).
struct RaceScreen {
    eng::Engine& e;
    GameplayController& gc;
    Torvane::InputManager& input;
    eng::Transform& c;  // the race canvas

    // The race clock top right, under the pause and reset buttons.
    void TopBar(eng::Transform& h) const {
        eng::SceneObject& timeBar = ui::Node(e, "TimeBar", h, {1, 1}, {24, 134}, {300, 60});
        gc.timeBar = &timeBar;
        gc.timeText =
            &ui::Outlined(ui::Label(e, "TimeText", timeBar.transform(), {0.5f, 0.5f}, {0, 0}, {300, 60},
                                    "0:00", 52, Theme::kText, eng::TextAlign::MiddleRight));
        // The mode beside the lap, where the race's own state is read.
        gc.infoText = &ui::Outlined(ui::Label(e, "InfoText", h, {0, 1}, {150, 112}, {150, 32}, "", 24,
                                              Theme::kMuted, eng::TextAlign::MiddleLeft));
        eng::Button& pause = ui::Button(e, "PauseButton", h, {1, 1}, {20, 16}, {ui::kTouch, ui::kTouch}, "");
        ControlLook(pause, 30);
        IconOn(e, "PauseIcon", pause.transform(), Icon::Pause, 72);
        gc.pauseButton = &pause;
        ui::OnClick(pause, gc, [&gc = gc] {
            gc.OnClickPauseButton();
            gc.Pause();
        });
        // Narrow enough to stay clear of the lap box on a 16:9 screen.
        eng::Button& reset = ui::Button(e, "ResetButton", h, {1, 1}, {20 + ui::kTouch + kPauseResetGap, 16},
                                        {140, ui::kTouch}, "");
        ControlLook(reset, 30);
        IconOn(e, "ResetIcon", reset.transform(), Icon::Reset, 72);
        gc.resetBtn = &reset.object();
        ui::OnClick(reset, gc, [&gc = gc] { gc.ResetAtPosition(); });
    }

    // The missile stock on the right: a tap fires at once, as keys 1 to 3 do.
    void MissileButtons(eng::Transform& h) const {
        const Icon icons[3] = {Icon::Homing, Icon::Bouncer, Icon::Rocket};
        const Color rims[3] = {Color(1, 0.35f, 0.3f, 0.85f), Color(0.4f, 0.7f, 1, 0.85f),
                               Color(1, 0.85f, 0.2f, 0.85f)};
        eng::Button* missileButtons[3];
        eng::Text* missileTexts[3];
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            missileButtons[i] = &ui::Button(e, "MissileButton" + n, h, {1, 0}, {20 + 132.0f * (2 - i), 364},
                                            {120, ui::kTouch}, "");
            ControlLook(*missileButtons[i], 30);
            missileButtons[i]->GetComponent<eng::Image>()->shape.outlineColor = rims[i];
            IconOn(e, "MissileIcon" + n, missileButtons[i]->transform(), icons[i], 76);
            missileTexts[i] =
                &ui::Outlined(ui::Label(e, "MissileCount" + n, missileButtons[i]->transform(), {1, 0}, {8, 2},
                                        {48, 36}, "2", 30, Theme::kText, eng::TextAlign::LowerRight));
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

    // How the player is doing, where a glance goes: the place big in the top left corner, the
    // lap and the route's strip under it, then the field in race order.
    screens::RaceStandings& Standings(eng::SceneObject& hud) const {
        eng::Transform& h = hud.transform();
        auto& standings = hud.AddComponent<screens::RaceStandings>();
        eng::SceneObject& placeBox = ui::Node(e, "PlaceBox", h, {0, 1}, {22, 4}, {280, 100});
        eng::Text& place =
            ui::Outlined(ui::Label(e, "PlaceText", placeBox.transform(), {0.5f, 0.5f}, {0, 0}, {280, 100}, "",
                                   84, Theme::kHighlight, eng::TextAlign::MiddleLeft));
        place.outlineWidth = 5;
        standings.view.place = &place;
        eng::Image& strip =
            ui::Box(e, "ProgressStrip", h, {0, 1}, {26, 160}, {272, 10}, Color(0.02f, 0.03f, 0.07f, 0.55f));
        strip.shape.cornerRadius = 5;
        strip.shape.outlineWidth = 1.5f;
        strip.shape.outlineColor = Color(1, 1, 1, 0.6f);
        strip.raycastTarget = false;
        standings.view.strip = strip.GetComponent<eng::UiRect>();
        eng::Image& flag =
            ui::Box(e, "FinishFlag", strip.transform(), {1, 0.5f}, {-14, 8}, {30, 30}, Color(1, 1, 1, 1));
        flag.texture = screens::icons::Get(Icon::Flag);
        flag.raycastTarget = false;
        standings.markSize = {10, 18};
        standings.playerMarkSize = {16, 26};
        return standings;
    }

    // The field in race order under the strip, each kart's rider by face and name.
    void Order(eng::SceneObject& hud, screens::RaceStandings& standings) const {
        // Four lines clear the speed and the large layout's look-back button under them.
        eng::SceneObject& area = ui::Node(e, "RaceOrder", hud.transform(), {0, 1}, {20, 176}, {260, 4 * 39});
        auto& order = hud.AddComponent<screens::RaceOrder>();
        order.standings = &standings;
        order.area = area.GetComponent<eng::UiRect>();
        order.mostRows = 4;
        order.rowHeight = 36;
        order.rowGap = 3;
        order.fontSize = 25;
    }

    // The map beside the place, over the sky: small, no frame, the route a thin outlined line.
    void Minimap(eng::SceneObject& hud) const {
        eng::Transform& h = hud.transform();
        eng::SceneObject& mapBox = ui::Node(e, "Minimap", h, {0, 1}, {296, 12}, {144, 144});
        eng::SceneObject& route =
            ui::Node(e, "MinimapRoute", mapBox.transform(), {0.5f, 0.5f}, {0, 0}, {144, 144});
        route.AddComponent<eng::Image>().raycastTarget = false;
        auto& map = hud.AddComponent<screens::RaceMinimap>();
        map.map = route.GetComponent<eng::UiRect>();
        map.dotSize = {16, 16};
        map.playerDotSize = {24, 24};
    }

    // The speed with the boost gauge beside it, above the steering (DrivingLayout places it), the
    // lap under the place, and the notices in the middle of the view.
    void SpeedAndNotices(eng::Transform& h, screens::RaceStandings& standings) const {
        eng::SceneObject& speedBox = ui::Node(e, "SpeedBox", h, {0, 0}, {0, 0}, {300, 64});  // DrivingLayout
        standings.view.speed =
            &ui::Outlined(ui::Label(e, "SpeedText", speedBox.transform(), {0, 0.5f}, {0, 0}, {150, 60},
                                    "0 km/h", 38, Theme::kText, eng::TextAlign::MiddleLeft));
        ui::Node(e, "BoostGauge", speedBox.transform(), {1, 0.5f}, {0, 0}, {146, 52});
        standings.view.wrongWay =
            &Notice(e, h, "WrongWay", "逆行! 请掉头", {460, 60}, Color(1, 0.32f, 0.26f, 1));
        standings.view.respawnNotice =
            &Notice(e, h, "RespawnNotice", "已回到赛道", {340, 52}, Color(0.55f, 0.85f, 1, 1));
        auto& laps = h.object().AddComponent<screens::LapCounter>();
        eng::SceneObject& lapBox = ui::Node(e, "LapBox", h, {0, 1}, {26, 104}, {240, 48});
        laps.lapBox = &lapBox;
        laps.lapText = &ui::Outlined(ui::Label(e, "LapText", lapBox.transform(), {0.5f, 0.5f}, {0, 0},
                                               {240, 48}, "", 36, Theme::kText, eng::TextAlign::MiddleLeft));
        laps.lastLapNotice = &Notice(e, h, "LastLapNotice", "最后一圈!", {400, 56}, Theme::kHighlight);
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
            Icon icon;
            float iconSide;
            float corner;  // large: round (a circle or a pill at any size)
            void (Torvane::InputManager::*down)();
            void (Torvane::InputManager::*up)();
        };
        using IM = Torvane::InputManager;
        // clang-format off
        const Held held[] = {
            {"LeftButton", Icon::Left, 104, 34, &IM::LeftDown, &IM::LeftUp},
            {"RightButton", Icon::Right, 104, 34, &IM::RightDown, &IM::RightUp},
            {"RaceButton", Icon::Throttle, 112, 1000, &IM::RaceDown, &IM::RaceUp},
            {"BrakeButton", Icon::Brake, 84, 34, &IM::BrakeDown, &IM::BrakeUp},
            {"DriftButton", Icon::Drift, 84, 34, &IM::DriftDown, &IM::DriftUp},
            {"BoostButton", Icon::Boost, 80, 1000, &IM::BoostDown, &IM::BoostUp},
            {"ItemButton", Icon::Item, 80, 1000, &IM::ItemDown, &IM::ItemUp},
            {"LookBackButton", Icon::LookBack, 76, 1000, &IM::LookBackDown, &IM::LookBackUp},
        };
        // clang-format on
        auto& layout = controls.AddComponent<screens::DrivingLayout>();
        for (const Held& b : held) {
            eng::Button& btn = ui::Button(e, b.name, k, {0, 0}, {0, 0}, {1, 1}, "");
            ControlLook(btn, b.corner);
            IconOn(e, std::string(b.name) + "Icon", btn.transform(), b.icon, b.iconSide);
            // Look back sits beside the steering: a steering thumb sliding past must not press it.
            btn.followsFinger = std::string_view(b.name) != "LookBackButton";
            auto down = b.down, up = b.up;
            ui::OnHold(
                btn, input, [&input = input, down] { (input.*down)(); },
                [&input = input, up] { (input.*up)(); });
            layout.Add(btn.object(), nullptr);
        }
        for (eng::Button* m : {gc.missileBtn1.get(), gc.missileBtn2.get(), gc.missileBtn3.get()})
            if (m) layout.Add(m->object(), nullptr);
        for (const char* readout : {"SpeedBox", "HeldItem"})
            if (eng::SceneObject* o = e.Find(readout)) layout.Add(*o, nullptr);
        Torvane::DrivingAssists& assists = Torvane::DrivingAssists::Current(e);
        layout.Apply(assists);
        gc.ControlsPanel = &controls;
        if (eng::Application::TouchOnly() && !assists.autoAccelerateChosen && !autopilot)
            AutoAccelerateOffer(e, c, gc, layout);
        if (autopilot) controls.AddComponent<eng::CanvasGroup>().alpha = 0.4f;
    }

    // The countdown big in the view, under the first race's offer, clear of every control.
    void Countdown() const {
        gc.CounterText = &ui::Outlined(
            ui::Label(e, "CounterText", c, {0.5f, 0.5f}, {0, -74}, {300, 200}, "3", 180, Theme::kHighlight));
        gc.CounterText->outlineWidth = 7;
        Toggle(gc.CounterText->object(), false);
    }

    // A result or pause panel: the race dimmed behind a card that comes in, its title on top.
    eng::SceneObject& ResultPanel(const char* name, const char* title, const Color& titleColor) const {
        eng::SceneObject& p = ui::Panel(e, name, c, Color(0.01f, 0.02f, 0.05f, 0.6f));
        p.AddComponent<eng::UiNavigation>();
        p.AddComponent<eng::UiAppear>().fromScale = 1;
        eng::Image& card = ui::Box(e, std::string(name) + "Card", p.transform(), {0.5f, 0.5f}, {0, -4},
                                   {1220, 660}, Color(0.07f, 0.09f, 0.17f, 0.94f));
        ui::PlateLook(card, 32);
        card.raycastTarget = false;
        card.object().AddComponent<eng::UiAppear>();
        ui::Outlined(
            ui::Label(e, "Title", p.transform(), {0.5f, 0.5f}, {0, 250}, {700, 110}, title, 80, titleColor))
            .outlineWidth = 4;
        return p;
    }

    // Next (after a result), Home and Retry in a row; a cup's race hides Retry, and the row keeps
    // what is left centred.
    void LeaveButtons(eng::Transform& p, bool next, float y) const {
        auto& row = p.object().AddComponent<screens::ButtonRow>();
        row.y = y;
        auto add = [&](eng::Button& b) { row.buttons.emplace_back(b.GetComponent<eng::UiRect>()); };
        if (next) {
            eng::Button& b =
                ui::Button(e, "NextButton", p, {0.5f, 0.5f}, Vec2(0.0f), {260, ui::kTouch}, "下一关");
            ui::OnClick(b, gc, [&gc = gc] { gc.Next(); });
            add(b);
        }
        eng::Button& home = ui::Button(e, "HomeButton", p, {0.5f, 0.5f}, Vec2(0.0f), {260, ui::kTouch},
                                       "主页", Theme::kButtonAlt);
        ui::OnClick(home, gc, [&gc = gc] { gc.Home(); });
        add(home);
        eng::Button& retry = ui::Button(e, "RetryButton", p, {0.5f, 0.5f}, Vec2(0.0f), {260, ui::kTouch},
                                        "重试", Theme::kButtonAlt);
        ui::OnClick(retry, gc, [&gc = gc] { gc.Retry(); });
        add(retry);
        row.Arrange();
    }

    // The run on the left (place, time, best time, then the reward line), the field's finishing
    // order on the right.
    static constexpr float kRunX = -300, kRunWidth = 580, kOrderX = 330, kOrderTop = 205, kRowFont = 34;
    static constexpr int kRows = screens::RaceStandings::kListedKarts;
    void ResultLines(eng::Transform& p, const std::string& prefix, screens::ResultView& lines) const {
        lines.place = &ui::Label(e, prefix + "Place", p, {0.5f, 0.5f}, {kRunX, 160}, {kRunWidth, 64}, "", 52,
                                 Theme::kHighlight);
        lines.time = &ui::Label(e, prefix + "Time", p, {0.5f, 0.5f}, {kRunX, 100}, {kRunWidth, 52}, "", 40);
        lines.best = &ui::Label(e, prefix + "Best", p, {0.5f, 0.5f}, {kRunX, 48}, {kRunWidth, 48}, "", 36);
        const float pad = screens::RaceStandings::kOrderPadding, height = kRowFont * kRows + 2 * pad;
        eng::Image& order = ui::Box(e, prefix + "Order", p, {0.5f, 0.5f}, {kOrderX, kOrderTop}, {440, height},
                                    Color(0, 0, 0, 0.3f));
        order.shape.cornerRadius = 16;
        order.raycastTarget = false;
        // Hung from its top: it is cut to the rows the field fills.
        lines.order = order.GetComponent<eng::UiRect>();
        lines.order->pivot = {0.5f, 1};
        eng::Image& band = ui::Box(e, prefix + "OrderPlayer", order.transform(), {0, 1}, {4, pad},
                                   {432, kRowFont}, Color(1, 0.7f, 0.15f, 0.35f));
        band.shape.cornerRadius = 10;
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

    // The player's coins, in the card's top right corner: where a result shows what it paid.
    void Coins(eng::Transform& p) const {
        eng::Image& icon = ui::Box(e, "CoinIcon", p, {0.5f, 0.5f}, {440, 270}, {52, 52}, Color(1, 1, 1, 1));
        icon.texture = screens::icons::Get(Icon::Coin);
        icon.raycastTarget = false;
        gc.coinTexts.emplace_back(&ui::Label(e, "CoinText", p, {0.5f, 0.5f}, {530, 270}, {120, 52}, "0", 34,
                                             Theme::kHighlight, eng::TextAlign::MiddleLeft));
    }

    // A result panel: its title, the run's lines and the order, the reward line and the way out.
    eng::SceneObject& Result(const char* name, const char* title, const Color& titleColor, const char* prefix,
                             screens::ResultView& lines, eng::Ref<eng::Text>& reward, const char* rewardText,
                             float rewardFont) const {
        eng::SceneObject& panel = ResultPanel(name, title, titleColor);
        ResultLines(panel.transform(), prefix, lines);
        Coins(panel.transform());
        reward = &ui::Label(e, "RewardText", panel.transform(), {0.5f, 0.5f}, {kRunX, -10}, {kRunWidth, 60},
                            rewardText, rewardFont, Theme::kHighlight);
        LeaveButtons(panel.transform(), true, -180);
        return panel;
    }

    void Results(screens::RaceStandings& standings) const {
        gc.completePanel = &Result("CompletePanel", "胜利!", Color(1, 0.82f, 0.2f), "Complete",
                                   standings.view.complete, gc.rewardTextComplete, "奖励 : 2000", 44);
        gc.failedPanel = &Result("FailedPanel", "失败", Color(1, 0.4f, 0.34f), "Failed",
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
                                                               {0, -128}, {800, 40}, "", 26, Theme::kMuted);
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
    screens::RaceStandings& standings = s.Standings(hud);
    s.Order(hud, standings);
    s.Minimap(hud);
    s.SpeedAndNotices(hud.transform(), standings);
    // The kart's status: boost charge, reserve and jump air time as one gauge beside the speed,
    // the held item in the missiles' row (DrivingLayout places it).
    eng::SceneObject& heldItem =
        ui::Node(e, "HeldItem", hud.transform(), {1, 0}, {0, 0}, {ui::kTouch, ui::kTouch});
    Torvane::UIControl& status = screens::CreateKartStatusDisplay(
        e, hud, nullptr, {.gauge = &e.Find("BoostGauge")->transform(), .item = &heldItem.transform()});
    s.DrivingControls(autopilot);
    s.Countdown();
    s.Results(standings);
    s.Pause();
    s.LoadingAndFader();
    screens::FirstRaceTips& tips = screens::AddFirstRaceTips(e, s.c);
    // The notices take turns down the middle of the view, never over each other.
    // They stand over the held item's row, in the sky; the likeliest lowest.
    auto& stack = hud.AddComponent<screens::NoticeStack>();
    stack.above = heldItem.GetComponent<eng::UiRect>();
    for (eng::SceneObject* o : {standings.view.respawnNotice.get(), standings.view.wrongWay.get(),
                                e.Find("LastLapNotice"), tips.panel.get()})
        if (o) stack.notices.emplace_back(o->GetComponent<eng::UiRect>());
    // A tip is the one that waits: the three notices fit over the row, a tip with them would not.
    for (eng::SceneObject* o :
         {standings.view.respawnNotice.get(), standings.view.wrongWay.get(), e.Find("LastLapNotice")})
        if (o) tips.giveWayTo.emplace_back(o);
    // Along the top between the minimap and the pause buttons, over the notices' highest reach; over
    // the panels too, so a reward that could not be saved is seen.
    ui::SaveStatus(e, s.c, 4);
    return &status;
}

}  // namespace content
