#include "screens/RaceModeView.h"

#include <cmath>
#include <map>

#include "control/KartIdentity.h"
#include "progress/BestTimes.h"
#include "progress/PlayerPrefsController.h"
#include "progress/RacePlan.h"
#include "screens/Printf.h"
#include "screens/UiKit.h"

namespace screens {

namespace {
// Whole texts, for translation.
constexpr const char* kGhostGap = "幽灵 %s";
constexpr const char* kNoGhostYet = "首次计时";
constexpr const char* kTimeTrial = "计时赛";
constexpr const char* kGapAtFinish = "与幽灵相差 %s";
constexpr const char* kFirstGhost = "已存为幽灵";
constexpr const char* kGhostNotKept = "幽灵未能保存";
constexpr const char* kBest = "最佳 %s";
constexpr const char* kNewGhost = "最佳 %s  新纪录!";
constexpr const char* kCupRace = "杯赛 · 第 %d/%d 场";
constexpr const char* kDaily = "每日挑战";
constexpr const char* kCupTitle = "%s · 第 %d/%d 场";
constexpr const char* kCupPoints = "本场积分 +%d";
constexpr const char* kCupDone = "完成";
constexpr const char* kCupNextRace = "下一场";
constexpr const char* kCupRaceFinished = "完赛";
constexpr const char* kTrophyNames[] = {"未获奖杯", "铜杯", "银杯", "金杯"};
constexpr eng::Color kTrophyColors[] = {
    {0.8f, 0.8f, 0.85f, 1}, {0.85f, 0.55f, 0.3f, 1}, {0.85f, 0.88f, 0.95f, 1}, {1, 0.82f, 0.15f, 1}};
constexpr const char* kTrophyPaid = "+%d 金币";
constexpr const char* kTrophyKept = "已获得过, 不再发放金币";
constexpr const char* kTrophyBetter = "已有更好的奖杯";
constexpr const char* kNoTrophy = "前三名才有奖杯";
constexpr const char* kDailyPaid = "奖励 : %d · 挑战 +%d";
constexpr const char* kDailyDone = "奖励 : %d · 挑战今日已完成";
constexpr const char* kDailyMissed = "奖励 : %d · 挑战未完成";
constexpr eng::Color kRecordColor{1, 0.85f, 0.1f, 1};
// Free mode is raced for its own sake: its result is a finish or an end, never a next level.
constexpr const char* kFreeFinished = "完赛";
constexpr const char* kFreeEnded = "比赛结束";
constexpr const char* kAgain = "再来一次";
constexpr const char* kLevelList = "关卡列表";
constexpr const char* kPickedUp = "拾取 %d";

void Paint(eng::SceneObject* button, const eng::Color& color) {
    eng::Image* face = button ? button->GetComponent<eng::Image>() : nullptr;
    if (!face) return;
    face->color = color;
    ui::ButtonLook(*face, face->shape.cornerRadius);
}

void Set(const eng::Ref<eng::Text>& label, const std::string& text) {
    if (eng::Text* t = label.get()) t->text = text;
}
}  // namespace

std::string FormatGap(float seconds) {
    const double hundredths = std::round(static_cast<double>(std::fabs(seconds)) * 100.0);
    return Printf("%c%d.%02d", seconds < 0 && hundredths > 0 ? '-' : '+', static_cast<int>(hundredths) / 100,
                  static_cast<int>(hundredths) % 100);
}

std::string KartLabel(const std::string& kartName, bool player) {
    if (player) return "你";
    int number = 0;
    if (std::sscanf(kartName.c_str(), "AI%d", &number) == 1) return Printf("电脑 %d", number);
    return kartName;
}

void RaceModeView::OnStart() {
    race_ = GameplayController::instance(engine());
    trial_ = engine().FindObjectOfType<TimeTrial>();
    cup_ = engine().FindObjectOfType<CupRace>();
    daily_ = engine().FindObjectOfType<DailyRace>();
    route_ = engine().FindObjectOfType<Torvane::RaceRoute>();
    const bool alone = trial_ != nullptr;
    if (eng::Text* info = race_ ? race_->infoText.get() : nullptr) {
        const RacePlan& plan = RacePlan::Of(engine());
        if (alone) info->text = kTimeTrial;
        if (cup_) info->text = Printf(kCupRace, plan.cupRace + 1, static_cast<int>(plan.cupLevels.size()));
        if (daily_) info->text = kDaily;
    }
    if (placeBox) placeBox->SetActive(!alone);
    if (gapBox) gapBox->SetActive(alone);
    // A cup's race counts once: no retry, and Next goes on to the cup's next track.
    for (ResultLines* lines : {&complete, &failed}) {
        for (auto& retry : lines->retry)
            if (retry) retry->SetActive(!cup_);
        if (lines->cupBox) lines->cupBox->SetActive(false);
    }
    if (trophyPanel) trophyPanel->SetActive(false);
}

void RaceModeView::OnLateFrame() {
    if (trial_) ShowGap();
    // The race standings write a panel's lines again at each finish after it opened (the fail
    // panel shows over a race still running): so does this, after them.
    if (const Torvane::RaceRoute* route = route_.get(); route && route->finishes.size() != seenFinishes_) {
        seenFinishes_ = route->finishes.size();
        completeFilled_ = failedFilled_ = false;
    }
    // The fail panel opens on the frame of the player's finish, and the race's kind may settle it
    // (the cup's points, the day's goal, the ghost) only later in that frame.
    if (const bool settled = Settled(); settled != settled_) {
        settled_ = settled;
        completeFilled_ = failedFilled_ = false;
    }
    Fill(complete, completeFilled_);
    Fill(failed, failedFilled_);
}

bool RaceModeView::Settled() const {
    return (!trial_ || trial_->outcome().finished) && (!cup_ || cup_->result().scored) &&
           (!daily_ || daily_->outcome().finished);
}

void RaceModeView::ShowGap() {
    const float g = trial_->gap();
    std::string text;
    if (!trial_->ghost())
        text = kNoGhostYet;
    else if (std::isnan(g))
        text = Printf(kGhostGap, "--");
    else
        text = Printf(kGhostGap, FormatGap(g).c_str());
    if (text == shownGap_ || !gap) return;
    shownGap_ = text;
    gap->text = text;
    gap->color = std::isnan(g) ? eng::Color(1, 1, 1, 1) : g <= 0 ? aheadColor : behindColor;
}

void RaceModeView::Fill(ResultLines& lines, bool& filled) {
    if (filled || !lines.panel || !lines.panel->activeInHierarchy()) return;
    filled = true;
    if (trial_) FillTimeTrial(lines);
    if (cup_) FillCup(lines);
    if (daily_) FillDaily(lines);
    // Finished behind the winner pays no reward, but the coins picked up on the way were paid.
    const int32_t pickedUp = race_ ? race_->coinsCollected * race_->rules.coinReward : 0;
    if (&lines == &failed && !trial_ && !cup_ && !daily_ && !race_->failPaid() && pickedUp > 0)
        Set(lines.reward, Printf(kPickedUp, pickedUp));
    FillWaysOut(lines);
}

bool RaceModeView::NextLevelOpen() const {
    const GameplayController& race = *race_;
    const PlayerPrefsController* prefs = PlayerPrefsController::instance(engine()).get();
    return prefs && race.currentMode != best_times::kFreeMode && race.currentLevel < race.rules.levelCount &&
           prefs->totalLevelsUnlocked1 > race.currentLevel;
}

void RaceModeView::FillWaysOut(const ResultLines& lines) {
    // A cup goes on to its next race whatever the place, and a win leads on to the next level.
    if (cup_ || !race_) return;
    const bool freeMode = race_->currentMode == best_times::kFreeMode;
    const bool lost = &lines == &failed;
    if (!freeMode && !lost) {
        // After the day's challenge or the last level, Next would only go home: Home says so.
        if (!trial_ && (daily_ || race_->currentLevel == race_->rules.levelCount)) {
            if (lines.next) lines.next->SetActive(false);
            Paint(lines.home.get(), ui::Theme::kButton);
        }
        return;
    }
    // After a loss the way on is the same race again; Next is shown only where it leads somewhere
    // open: free mode's goes to the level list, a level's to the list with the next level open.
    if (freeMode) {
        Set(lines.nextCaption, kLevelList);
        Set(lines.againCaption, kAgain);
        if (lost) {
            const Torvane::RouteProgress* me =
                race_->player ? race_->player->GetComponent<Torvane::RouteProgress>() : nullptr;
            Set(lines.title, me && me->finished ? kFreeFinished : kFreeEnded);
            if (lines.title) lines.title->color = ui::Theme::kButton;
        }
    }
    if (lines.next) lines.next->SetActive(freeMode || (!daily_ && NextLevelOpen()));
    Paint(lines.again.get(), ui::Theme::kButton);
    Paint(lines.next.get(), ui::Theme::kButtonAlt);
    if (ButtonRow* row = lines.row.get()) {
        row->buttons = {lines.again ? lines.again->GetComponent<eng::UiRect>() : nullptr,
                        lines.home ? lines.home->GetComponent<eng::UiRect>() : nullptr,
                        lines.next ? lines.next->GetComponent<eng::UiRect>() : nullptr};
        row->Arrange();
    }
}

void RaceModeView::FillTimeTrial(const ResultLines& lines) {
    const TimeTrial::Outcome& o = trial_->outcome();
    Set(lines.place, kTimeTrial);
    if (!o.finished) {
        Set(lines.reward, "");
        return;
    }
    // A ghost the save refused is not the player's to race next time: say so, not "saved".
    Set(lines.reward, !std::isnan(o.gapAtFinish) ? Printf(kGapAtFinish, FormatGap(o.gapAtFinish).c_str())
                      : o.replaced               ? kFirstGhost
                                                 : kGhostNotKept);
    const float best = o.replaced || o.bestBefore <= 0 ? o.time : o.bestBefore;
    const std::string shown = best_times::Format(best_times::Hundredths(best));
    Set(lines.best, Printf(o.replaced ? kNewGhost : kBest, shown.c_str()));
    if (o.replaced && lines.best) lines.best->color = kRecordColor;
}

void RaceModeView::FillCup(const ResultLines& lines) {
    const CupRace::Result& r = cup_->result();
    const RacePlan& plan = RacePlan::Of(engine());
    if (lines.order) lines.order->SetActive(false);
    if (lines.cupBox) lines.cupBox->SetActive(true);
    int points = 0;
    for (size_t i = 0; i < r.order.size(); ++i)
        if (cup_->player && r.order[i] == cup_->player->object().name())
            points = cups::PointsFor(*cup_->catalog, static_cast<int>(i) + 1);
    Set(lines.reward, Printf(kCupPoints, points));
    const std::string name = cup_->catalog && plan.cup >= 1 ? cup_->catalog->cups.at(plan.cup - 1).name : "";
    Set(lines.cupTitle,
        Printf(kCupTitle, name.c_str(), plan.cupRace + 1, static_cast<int>(plan.cupLevels.size())));
    std::string places, names, totals;
    // The field is the same on every track of the cup: each kart by its rival's name.
    std::map<std::string, std::string, std::less<>> labels;
    for (const Torvane::KartIdentity* who : engine().FindObjectsOfType<Torvane::KartIdentity>())
        if (!who->label.empty()) labels[who->object().name()] = who->label;
    const std::vector<cups::Entry> ranked = plan.standings.Ranked();
    for (size_t i = 0; i < ranked.size(); ++i) {
        if (i > 0) {
            places += '\n';
            names += '\n';
            totals += '\n';
        }
        places.append(std::to_string(i + 1));
        const auto named = labels.find(ranked[i].kart);
        names.append(ranked[i].player || named == labels.end() ? KartLabel(ranked[i].kart, ranked[i].player)
                                                               : named->second);
        totals.append(std::to_string(ranked[i].points));
    }
    Set(lines.cupPlaces, places);
    Set(lines.cupNames, names);
    Set(lines.cupPoints, totals);
    // Behind the winner is no defeat in a cup: the race scored and the cup goes on.
    if (r.scored && &lines == &failed) {
        Set(lines.title, kCupRaceFinished);
        if (lines.title) lines.title->color = ui::Theme::kButton;
    }
    if (!r.last) {
        Set(lines.nextCaption, kCupNextRace);
        return;
    }
    Set(lines.nextCaption, kCupDone);
    const int won = static_cast<int>(r.trophy), kept = static_cast<int>(r.award.now);
    Set(lines.best, kTrophyNames[won]);
    if (lines.best) lines.best->color = kTrophyColors[won];
    if (trophyShown_ || !trophyPanel) return;
    trophyShown_ = true;
    trophyPanel->SetActive(true);
    Set(trophyName, std::string(name).append(" · ").append(kTrophyNames[won]));
    if (trophyName) trophyName->color = kTrophyColors[won];
    Set(trophyNote, r.trophy == cups::Trophy::None ? kNoTrophy
                    : r.award.coins > 0            ? Printf(kTrophyPaid, r.award.coins)
                    : kept > won                   ? kTrophyBetter
                                                   : kTrophyKept);
}

void RaceModeView::FillDaily(const ResultLines& lines) {
    const DailyRace::Outcome& o = daily_->outcome();
    const int32_t raceReward = race_ && race_->winPaid() ? race_->rules.winReward : 0;
    if (!o.finished) return;
    Set(lines.reward, o.coins > 0    ? Printf(kDailyPaid, raceReward, o.coins)
                      : o.doneBefore ? Printf(kDailyDone, raceReward)
                                     : Printf(kDailyMissed, raceReward));
}

}  // namespace screens
