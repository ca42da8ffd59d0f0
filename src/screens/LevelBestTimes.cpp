/*
 * Fills the level buttons' labels with best times read from the settings store. The set-up
 * function makes the labels empty and hands them to one component, whose frame update compares the
 * chosen mode and difficulty with the pair it last showed and rewrites the labels when either
 * differs.
 */
#include "screens/LevelBestTimes.h"

#include "platform/store/SettingsStore.h"
#include "progress/BestTimes.h"
#include "progress/PlayerPrefsController.h"
#include "screens/UiKit.h"

namespace screens {

void LevelBestTimes::OnFrame() {
    const PlayerPrefsController* prefs = PlayerPrefsController::instance(engine()).get();
    const eng::SettingsStore* store = engine().TryService<eng::SettingsStore>();
    // Leaving before the shown pair is stored means the fill is tried again on the next frame.
    if (!prefs || !store) return;
    const int32_t chosen = difficulty::Number(prefs->difficulty);
    if (prefs->currentMode == shownMode_ && chosen == shownDifficulty_) return;
    shownMode_ = prefs->currentMode;
    shownDifficulty_ = chosen;
    for (auto& [level, label] : labels) {
        if (!label) continue;
        // Free mode races the arena whichever level is chosen, and files its times under it.
        const size_t track = shownMode_ == best_times::kFreeMode ? 0 : static_cast<size_t>(level);
        // For level 3 this is laps[3], but laps[0] in free mode, where every button thus shows the
        // same time.
        const int32_t race = track < laps.size() ? laps[track] : 1;
        const int32_t best =
            best_times::Read(*store, {.mode = shownMode_,
                                      .level = static_cast<int32_t>(track),
                                      .difficulty = prefs->difficulty,
                                      .laps = race,
                                      .fastest = track < fastest.size() ? fastest[track] : 0});
        label->text = best > 0 ? best_times::Format(best) : "";
    }
}

void AddLevelBestTimes(eng::Engine& e, eng::SceneObject& owner,
                       std::initializer_list<const std::vector<eng::Ref<eng::Button>>*> lists,
                       std::vector<int32_t> laps, std::vector<int32_t> fastest, const LabelPlace& place) {
    auto& times = owner.AddComponent<LevelBestTimes>();
    times.laps = std::move(laps);
    times.fastest = std::move(fastest);
    for (const auto* list : lists)
        for (size_t i = 0; i < list->size(); ++i) {
            eng::Button* b = (*list)[i].get();
            // A missing button still uses up its number: with the second one null, the third is
            // still level 3.
            if (!b) continue;
            // In the number's colour.
            times.labels.emplace_back(static_cast<int32_t>(i) + 1,
                                      &ui::Label(e, b->object().name() + "Best", b->transform(), place.anchor,
                                                 place.position, place.size, "", 30, ui::Theme::kText));
        }
}

}  // namespace screens
