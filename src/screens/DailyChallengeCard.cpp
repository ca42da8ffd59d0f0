/*
 * Fills the card's texts and button from the menu's challenge for today and the stored record of
 * whether it is done. Showing the card or a change of date triggers a full refill; between those,
 * each frame only compares dates.
 */
#include "screens/DailyChallengeCard.h"

#include "platform/app/Calendar.h"
#include "platform/store/SettingsStore.h"
#include "screens/Printf.h"

namespace screens {

namespace {
constexpr const char* kWin = "用%s赢得比赛";
constexpr const char* kUnder = "在 %d:%02d 内完成";
constexpr const char* kClean = "不用道具赢得比赛";
constexpr const char* kTrack = "第 %d 关 · %s";
constexpr const char* kReward = "奖励 %d 金币";
constexpr const char* kPlay = "挑战";
constexpr const char* kDone = "今日已完成";
}  // namespace

std::string GoalText(const daily::Challenge& ch, const std::string& vehicleLabel) {
    switch (ch.goal) {
        case daily::Goal::Win:
            return Printf(kWin, vehicleLabel.c_str());
        case daily::Goal::FinishUnder:
            // The seconds are padded to two digits: 65 reads 1:05.
            return Printf(kUnder, ch.seconds / 60, ch.seconds % 60);
        case daily::Goal::WinWithoutItems:
            return kClean;
    }
    return {};
}

void DailyChallengeCard::OnEnable() {
    Show();
}

void DailyChallengeCard::OnFrame() {
    // Past midnight on the menu, the next day's challenge.
    if (engine().Local<eng::Calendar>().Today() != shownDate_) Show();
}

void DailyChallengeCard::Show() {
    MainMenuController* m = menu.get();
    const auto* store = engine().TryService<eng::SettingsStore>();
    // Leaving here keeps the old shownDate_, so while that differs from today the next frame tries
    // again.
    if (!m || !store) return;
    const daily::Challenge ch = m->TodaysChallenge();
    shownDate_ = ch.date;
    // Vehicles count from 1. A 0 would wrap to a huge index, fail the bounds check below and show
    // as its bare number.
    const size_t v = static_cast<size_t>(ch.vehicle - 1);
    const std::string vehicle = v < vehicleLabels.size() ? vehicleLabels[v] : std::to_string(ch.vehicle);
    if (goal) goal->text = GoalText(ch, vehicle);
    if (track) track->text = Printf(kTrack, ch.level, vehicle.c_str());
    if (reward) reward->text = Printf(kReward, ch.reward);
    shownDone_ = daily::Done(*store, ch.date);
    if (play) play->interactable = !shownDone_;
    if (playCaption) playCaption->text = shownDone_ ? kDone : kPlay;
}

}  // namespace screens
