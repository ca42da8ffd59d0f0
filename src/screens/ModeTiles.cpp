/*
 * Writes stored results onto tiles, pairing entry i of a component's number list with text i and
 * stopping at the shorter list. Ghost times are read only when their component is enabled; cup
 * trophies are read then and also on a frame where the difficulty differs from the one last shown.
 */
#include "screens/ModeTiles.h"

#include "platform/store/SettingsStore.h"
#include "progress/BestTimes.h"
#include "progress/Cups.h"
#include "progress/Ghosts.h"
#include "progress/PlayerPrefsController.h"

namespace screens {

namespace {
constexpr const char* kTrophies[] = {"暂无奖杯", "铜杯", "银杯", "金杯"};
constexpr eng::Color kTrophyColors[] = {
    {0.3f, 0.3f, 0.35f, 1}, {0.6f, 0.32f, 0.1f, 1}, {0.4f, 0.45f, 0.55f, 1}, {0.7f, 0.5f, 0.0f, 1}};
}  // namespace

const char* TrophyLabel(int32_t trophy) {
    // A number outside 0 to 3, such as 4, reads as no trophy.
    return kTrophies[trophy >= 0 && trophy <= 3 ? trophy : 0];
}

void GhostTimes::OnEnable() {
    const auto* store = engine().TryService<eng::SettingsStore>();
    const auto prefs = PlayerPrefsController::instance(engine());
    if (!store || !prefs) return;
    for (size_t i = 0; i < tracks.size() && i < notes.size(); ++i) {
        eng::Text* note = notes[i].get();
        if (!note) continue;
        const std::optional<ghosts::Run> ghost = ghosts::Load(*store, tracks[i], prefs->currentPlayer);
        // Without a ghost the note is blanked, so the time of a vehicle chosen before does not
        // linger.
        note->text = ghost ? best_times::Format(best_times::Hundredths(ghost->finishTime)) : "";
    }
}

void CupTrophies::OnEnable() {
    Show();
}

void CupTrophies::OnFrame() {
    const auto prefs = PlayerPrefsController::instance(engine());
    if (prefs && prefs->difficulty != shown_) Show();
}

void CupTrophies::Show() {
    const auto* store = engine().TryService<eng::SettingsStore>();
    const auto prefs = PlayerPrefsController::instance(engine());
    if (!store || !prefs) return;
    // Set only past the check above, so a changed difficulty met without the store is tried again
    // next frame.
    shown_ = prefs->difficulty;
    for (size_t i = 0; i < cups.size() && i < labels.size(); ++i) {
        eng::Text* label = labels[i].get();
        if (!label) continue;
        const int32_t trophy = static_cast<int32_t>(cups::Stored(*store, cups[i], shown_));
        label->text = TrophyLabel(trophy);
        label->color = kTrophyColors[trophy];
    }
}

}  // namespace screens
