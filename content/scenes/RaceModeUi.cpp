/*
 * Adds the parts of the race screen that depend on the mode, and gathers them in a RaceModeView on
 * the HUD object. The result, pause and HUD panels must already exist, because their texts and
 * buttons are looked up by name and the HUD's parent serves as the canvas. New pieces are then
 * built around them: the ghost gap, a cup table on each result panel, and the trophy and leave-cup
 * dialogs. The view keeps pointers to what was found or built, and the controller gets the
 * leave-cup dialog.
 */
#include "content/scenes/RaceModeUi.h"

#include <string>

#include "screens/RaceModeView.h"
#include "screens/UiKit.h"

namespace content {

namespace ui = screens::ui;
using eng::Color;
using eng::Vec2;
using ui::Theme;

namespace {

// Gives null when the panel has no child of that name, so a panel may lack a line. A renamed child
// fails just as quietly: its line stays unset and nothing is reported.
eng::Text* TextOf(eng::Transform& panel, const std::string& name) {
    eng::Transform* t = panel.Find(name);
    return t ? t->object().GetComponent<eng::Text>() : nullptr;
}

// The cup's standings on a result panel, where the field's order shows in a race.
void CupBox(eng::Engine& e, screens::RaceModeView::ResultLines& lines, const std::string& prefix) {
    // The box is 48 + 6 * 34 + 2 * 8 = 268 high, room for a title and six rows. A larger field
    // needs a larger kRows.
    constexpr float kRow = 34, kPad = 8, kTitle = 48, kRows = 6;
    eng::Transform& p = lines.panel->transform();
    eng::Image& box = ui::Box(e, prefix + "Cup", p, {0.5f, 0.5f}, {330, 205},
                              {440, kTitle + kRows * kRow + 2 * kPad}, Color(0, 0, 0, 0.3f));
    box.raycastTarget = false;
    // Pivoting on the top edge keeps the title in place if the height changes; the box then grows
    // downwards.
    box.GetComponent<eng::UiRect>()->pivot = {0.5f, 1};
    lines.cupBox = &box.object();
    lines.cupTitle = &ui::Label(e, prefix + "CupTitle", box.transform(), {0.5f, 1}, {0, 4}, {420, 40}, "", 28,
                                Theme::kButton);
    auto column = [&](const char* name, float x, float width, eng::TextAlign align) {
        return &ui::Label(e, prefix + name, box.transform(), {0, 1}, {x, kTitle + kPad},
                          {width, kRows * kRow}, "", kRow, Theme::kText, align);
    };
    // Each column is one text holding all the rows, so the three line up only while they share a
    // font size and top. Across the 440 width they cover 12 to 62, 84 to 304 and 312 to 428,
    // without overlap.
    lines.cupPlaces = column("CupPlaces", 12, 50, eng::TextAlign::UpperRight);
    lines.cupNames = column("CupNames", 84, 220, eng::TextAlign::UpperLeft);
    lines.cupPoints = column("CupPoints", 312, 116, eng::TextAlign::UpperRight);
}

// The prefix tells the two result panels' own lines apart, as in CompletePlace and FailedPlace,
// while the title, reward and buttons have the same names on both. The panel pointer must be set
// before CupBox, which reads it.
void FindLines(eng::Engine& e, screens::RaceModeView::ResultLines& lines, eng::SceneObject& panel,
               const std::string& prefix) {
    eng::Transform& p = panel.transform();
    lines.panel = &panel;
    lines.title = TextOf(p, "Title");
    lines.place = TextOf(p, prefix + "Place");
    lines.best = TextOf(p, prefix + "Best");
    lines.reward = TextOf(p, "RewardText");
    if (eng::Transform* order = p.Find(prefix + "Order")) lines.order = &order->object();
    if (eng::Transform* next = p.Find("NextButton"))
        lines.nextCaption = next->object().GetComponentInChildren<eng::Text>();
    if (eng::Transform* next = p.Find("NextButton")) lines.next = &next->object();
    if (eng::Transform* home = p.Find("HomeButton")) lines.home = &home->object();
    if (eng::Transform* retry = p.Find("RetryButton")) {
        // The one button is stored twice: in the retry list, which can hold buttons from other
        // panels too, and as the again button with its caption.
        lines.retry.emplace_back(&retry->object());
        lines.again = &retry->object();
        lines.againCaption = retry->object().GetComponentInChildren<eng::Text>();
    }
    lines.row = panel.GetComponent<screens::ButtonRow>();
    CupBox(e, lines, prefix);
}

}  // namespace

void BuildRaceModeUi(eng::Engine& e, GameplayController& gc) {
    eng::Transform& hud = gc.HudPanel->transform();
    eng::Transform& canvas = *hud.parent();
    auto& view = gc.HudPanel->AddComponent<screens::RaceModeView>();
    if (eng::Transform* place = hud.Find("PlaceBox")) view.placeBox = &place->object();
    // Where the place shows in a race: racing alone, the gap to the ghost is the news.
    // In the place's corner, in outlined words as the place is, clear of the minimap beside it.
    eng::SceneObject& gapBox = ui::Node(e, "GhostGapBox", hud, {0, 1}, {22, 4}, {270, 100});
    view.gapBox = &gapBox;
    view.gap = &ui::Outlined(ui::Label(e, "GhostGapText", gapBox.transform(), {0.5f, 0.5f}, {0, 0},
                                       {270, 100}, "", 46, Theme::kText, eng::TextAlign::MiddleLeft));
    view.gap->outlineWidth = 4;
    gapBox.SetActive(false);

    FindLines(e, view.complete, *gc.completePanel, "Complete");
    FindLines(e, view.failed, *gc.failedPanel, "Failed");
    // The pause panel's retry button joins the complete panel's list, so the view reaches both
    // through it.
    if (eng::Transform* retry = gc.pausePanel->transform().Find("RetryButton"))
        view.complete.retry.emplace_back(&retry->object());

    ui::DialogParts trophy = ui::Dialog(e, "TrophyPanel", canvas, {720, 400}, "杯赛结束");
    view.trophyPanel = trophy.root;
    view.trophyName = &ui::Label(e, "TrophyName", *trophy.box, {0.5f, 0.5f}, {0, 50}, {660, 90}, "", 64);
    view.trophyNote = &ui::Label(e, "TrophyNote", *trophy.box, {0.5f, 0.5f}, {0, -30}, {660, 50}, "", 32);
    ui::Switches(ui::Button(e, "TrophyCloseButton", *trophy.box, {0.5f, 0}, {0, 24}, {260, ui::kTouch}, "好"),
                 gc, nullptr, trophy.root);
    // Both dialogs are built in full and then switched off, so they stay hidden until something
    // opens them.
    trophy.root->SetActive(false);

    ui::DialogParts leave = ui::Dialog(e, "LeaveCupPanel", canvas, {760, 380}, "退出杯赛?");
    // Over the pause panel: its buttons, dimmed as lightly as a menu is, still read as choices.
    leave.root->GetComponent<eng::Image>()->color.a = 0.86f;
    ui::Label(e, "LeaveCupNote", *leave.box, {0.5f, 0.5f}, {0, 20}, {700, 50}, "已得的积分作废, 不发奖励",
              32);
    // The click handler keeps a reference to the controller, which must outlive the button.
    ui::OnClick(ui::Button(e, "LeaveCupYes", *leave.box, {0, 0}, {40, 30}, {300, ui::kTouch}, "退出杯赛",
                           Theme::kButtonAlt),
                gc, [&gc] { gc.LeaveCup(); });
    ui::Switches(ui::Button(e, "LeaveCupNo", *leave.box, {1, 0}, {40, 30}, {300, ui::kTouch}, "继续比赛"), gc,
                 nullptr, leave.root);
    leave.root->SetActive(false);
    gc.leaveCupPanel = leave.root;
}

}  // namespace content
