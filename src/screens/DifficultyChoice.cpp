/*
 * Builds the row of difficulty buttons and keeps its highlight in step with the stored choice. A
 * click only calls the handler it was given; the colours change when a later frame sees a new
 * value in the preferences, so a choice made elsewhere shows the same way.
 */
#include "screens/DifficultyChoice.h"

#include "progress/PlayerPrefsController.h"
#include "screens/UiKit.h"

namespace screens {

namespace {
constexpr float kButtonWidth = 150;
constexpr float kGap = 10;
constexpr float kCaptionWidth = 150;
}  // namespace

void DifficultyChoice::OnFrame() {
    const PlayerPrefsController* prefs = PlayerPrefsController::instance(engine()).get();
    if (!prefs) return;
    const int32_t chosen = difficulty::Number(prefs->difficulty);
    // shown_ starts at -1, which matches no button, so the first frame with preferences paints the
    // row.
    if (chosen == shown_) return;
    shown_ = chosen;
    for (size_t i = 0; i < buttons.size(); ++i) {
        eng::Button* b = buttons[i].get();
        if (!b) continue;
        if (auto* image = b->GetComponent<eng::Image>())
            image->color = static_cast<int32_t>(i) + 1 == chosen ? ui::Theme::kButton : ui::Theme::kButtonAlt;
    }
}

DifficultyChoice& AddDifficultyChoice(eng::Engine& e, const std::string& name, eng::Transform& parent,
                                      eng::Vec2 anchor, eng::Vec2 position, const eng::Object& owner,
                                      std::function<void(int32_t)> choose) {
    const eng::Vec2 size{kCaptionWidth + 3 * (kButtonWidth + kGap), ui::kTouch};
    eng::SceneObject& row = ui::Node(e, name, parent, anchor, position, size);
    auto& choice = row.AddComponent<DifficultyChoice>();
    ui::Label(e, name + "Caption", row.transform(), {0, 0.5f}, {0, 0}, {kCaptionWidth, ui::kTouch}, "难度",
              34);
    for (Difficulty d : difficulty::kAll) {
        const int32_t n = difficulty::Number(d);
        // The buttons start at 160, 320 and 480; the last ends at 630, exactly the row's width.
        const float x = kCaptionWidth + kGap + static_cast<float>(n - 1) * (kButtonWidth + kGap);
        eng::Button& b = ui::Button(e, name + difficulty::Name(d), row.transform(), {0, 0.5f}, {x, 0},
                                    {kButtonWidth, ui::kTouch}, difficulty::Label(d), ui::Theme::kButtonAlt);
        ui::OnClick(b, owner, [choose, n] { choose(n); });
        // The slot must be the number less one, as OnFrame finds the chosen button by its index.
        choice.buttons[static_cast<size_t>(n - 1)] = &b;
    }
    return choice;
}

}  // namespace screens
