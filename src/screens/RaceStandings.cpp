/*
 * Ranks the field every frame and drives the place, speed, progress strip, warnings and result
 * panels from it. OnStart finds the player's kart and route and collects the karts on that route;
 * without a route Refresh stops after the speed. Refresh copies progress and finish entries into
 * field_, sorts it and sets place_ before the display steps that read them. The values last shown
 * are kept beside the current ones, so a label is touched only on a change, while a result panel
 * is filled when it appears and again when the finish list changes size. scratch_ is shared by the
 * label writers, so each must write its text out before the next one fills it.
 */
#include "screens/RaceStandings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "control/KartIdentity.h"
#include "flow/TimeTrial.h"
#include "platform/physics/Physics.h"
#include "platform/store/SettingsStore.h"
#include "progress/PlayerPrefsController.h"

namespace screens {

namespace {
// The result panels' texts, whole, for translation.
constexpr const char* kBestLine = "最佳 %s";
constexpr const char* kNoBest = "最佳 暂无";
constexpr const char* kNewRecord = "  新纪录!";
constexpr const char* kYou = "你";
constexpr const char* kComputerKart = "电脑 %d";
constexpr const char* kNotFinished = "未完成";
constexpr eng::Color kRecordColor{1, 0.85f, 0.1f, 1};

// Slower than this the kart is not going the wrong way any more, only rolling (m/s along the route).
constexpr float kForwardAgain = -1.0f;
// Room for the longest line without growing a label's storage during the race.
constexpr size_t kLineCapacity = 48;

// A finished kart beats an unfinished one whatever their progress, and two finished karts compare
// by finish index alone. Equal progress gives false both ways, which is what stops RankField from
// swapping ties.
bool Ahead(const Runner& a, const Runner& b) {
    const bool aDone = a.finishOrder >= 0, bDone = b.finishOrder >= 0;
    if (aDone != bDone) return aDone;
    if (aDone) return a.finishOrder < b.finishOrder;
    return a.progress > b.progress;
}
}  // namespace

void RankField(std::vector<Runner>& field) {
    // Insertion sort: stable, allocation-free, and a handful of swaps a frame since the order
    // changes rarely.
    for (size_t i = 1; i < field.size(); ++i)
        for (size_t j = i; j > 0 && Ahead(field[j], field[j - 1]); --j) std::swap(field[j], field[j - 1]);
}

void FormatPlace(std::string& out, int place, int fieldSize) {
    char buf[kLineCapacity];
    std::snprintf(buf, sizeof buf, "第 %d 名 / %d", place, fieldSize);
    out.assign(buf);
}

void FormatOrdinal(std::string& out, int place) {
    char buf[kLineCapacity];
    std::snprintf(buf, sizeof buf, "第%d名", place);
    out.assign(buf);
}

// The clamp comes before the cast: 2e7 seconds is 2e9 hundredths, still inside int32_t, and a
// negative time reads as zero. 83.456 s becomes 8346 hundredths, shown as 1:23.46.
void FormatRaceTime(std::string& out, float seconds) {
    // To the hundredth, as the finishing order and the best times read.
    const double hundredths = std::round(std::clamp(static_cast<double>(seconds), 0.0, 2e7) * 100.0);
    out.assign(best_times::Format(static_cast<int32_t>(hundredths)));
}

void FormatSpeed(std::string& out, int kmh) {
    char buf[kLineCapacity];
    std::snprintf(buf, sizeof buf, "%d km/h", kmh);
    out.assign(buf);
}

void RaceStandings::OnStart() {
    scratch_.reserve(kLineCapacity);
    for (eng::Text* t : {view.place.get(), view.speed.get()})
        if (t) t->text.reserve(kLineCapacity);
    // Both notices are hidden before the early returns below, so they stay down even when there is
    // no player or route.
    if (view.wrongWay) view.wrongWay->SetActive(false);
    if (view.respawnNotice) view.respawnNotice->SetActive(false);

    race_ = GameplayController::instance(engine());
    GameplayController* race = race_.get();
    eng::SceneObject* player = race ? race->player.get() : nullptr;
    if (!player) return;
    // Set before the route is checked, because the speed display needs only the kart.
    kart_ = player->GetComponent<Torvane::Kart>();
    respawner_ = player->GetComponent<Torvane::KartRespawner>();
    Torvane::RouteProgress* mine = player->GetComponent<Torvane::RouteProgress>();
    if (!mine || !mine->route) {
        // No route to measure against: the speed alone means something.
        if (view.strip) view.strip->object().SetActive(false);
        return;
    }
    player_ = mine;
    route_ = mine->route;
    // Takes the current count as the baseline, so respawns from before this point raise no notice.
    if (respawner_) seenRespawns_ = respawner_->respawns;
    // The field: every kart measured against this route, in creation order until the first ranking.
    int computerKarts = 0;
    for (Torvane::RouteProgress* p : engine().FindObjectsOfType<Torvane::RouteProgress>()) {
        if (p->route.get() != route_.get()) continue;
        Runner r;
        r.kart = p;
        r.progress = p->progress;
        // The number is given once and travels with the Runner through sorting, so a kart called
        // "电脑 2" keeps that name whatever its place.
        r.number = p == mine ? 0 : ++computerKarts;
        if (p != mine && view.strip) {
            const auto* who = p->GetComponent<Torvane::KartIdentity>();
            r.mark = &AddMark("KartMark", who ? who->color : markColor, markSize);
        }
        field_.push_back(r);
    }
    // Last, so the player's marker is drawn over the others.
    if (view.strip) playerMark_ = &AddMark("PlayerMarker", playerMarkColor, playerMarkSize);
}

// The caller must have checked view.strip. The centred pivot puts the middle of the mark on its
// anchor, the point ShowStrip moves along the strip.
eng::UiRect& RaceStandings::AddMark(const char* name, const eng::Color& color, eng::Vec2 size) {
    eng::SceneObject& o = engine().CreateObject(name, &view.strip->transform());
    auto& rect = o.AddComponent<eng::UiRect>();
    rect.Place({0, 0.5f}, eng::Vec2(0.0f), size);
    rect.pivot = {0.5f, 0.5f};
    auto& image = o.AddComponent<eng::Image>();
    image.color = color;
    image.raycastTarget = false;
    return rect;
}

void RaceStandings::OnLateFrame() {
    Refresh(engine().time().frameTime());
}

void RaceStandings::Refresh(float dt) {
    ShowSpeed();
    if (!player_ || !route_) return;
    const auto& finishes = route_->finishes;
    for (Runner& r : field_) {
        const Torvane::RouteProgress* p = r.kart.get();
        if (!p) continue;  // gone: ranked where it last was
        r.progress = p->progress;
        // A finish index is final once found. If no entry matches yet it stays -1, the kart is
        // still ranked by progress, and the search runs again next frame.
        if (r.finishOrder >= 0 || !p->finished) continue;
        // Once per kart: its entry in the finish list, by name, skipping entries another kart holds.
        for (int i = 0; i < static_cast<int>(finishes.size()); ++i) {
            if (finishes[static_cast<size_t>(i)].kart != p->object().name()) continue;
            // Lets karts that share a name each get their own entry: if two called "AI" finish at
            // indexes 0 and 1, the first one matched takes 0 and the other passes over it to 1.
            const bool taken = std::any_of(field_.begin(), field_.end(),
                                           [i](const Runner& o) { return o.finishOrder == i; });
            if (!taken) {
                r.finishOrder = i;
                break;
            }
        }
    }
    RankField(field_);
    for (size_t i = 0; i < field_.size(); ++i)
        if (field_[i].kart.get() == player_.get()) place_ = static_cast<int>(i) + 1;
    ShowPlace();
    ShowStrip();
    WatchDirection(dt);
    WatchRespawns(dt);
    // Runs before the panels are filled, so a panel that opens in the same frame can already show
    // the new record.
    if (player_->finished && !bestTaken_) TakeBestTime();
    // The fail panel shows over a race still running: each finish after it opened is added.
    if (finishes.size() != listedFinishes_) {
        listedFinishes_ = finishes.size();
        completeFilled_ = failedFilled_ = false;
    }
    // FillResult and the methods under it dereference race_ and player_ without a check; this test
    // and the one at the top of Refresh are what allow that.
    if (GameplayController* race = race_.get()) {
        FillResult(race->completePanel.get(), completeFilled_, view.complete);
        FillResult(race->failedPanel.get(), failedFilled_, view.failed);
    }
}

void RaceStandings::TakeBestTime() {
    // Set before the early returns, so a missing store or a time trial is not tried again every
    // frame.
    bestTaken_ = true;
    const GameplayController* race = race_.get();
    eng::SettingsStore* store = engine().TryService<eng::SettingsStore>();
    if (!race || !store) return;
    // Racing alone is no race against the field: a time trial's record is its ghost.
    if (engine().FindObjectOfType<TimeTrial>()) return;
    best_ = best_times::Submit(*store, RecordRace(), player_->finishTime);
}

// TakeBestTime and FillBest both build their key here, so the record read for the panel is the one
// a finish would be submitted against. race_ must not be null.
best_times::Race RaceStandings::RecordRace() const {
    const GameplayController& race = *race_;
    const PlayerPrefsController* prefs = PlayerPrefsController::instance(engine()).get();
    const Torvane::RaceRoute* route = route_.get();
    return {.mode = race.currentMode,
            .level = race.currentLevel,
            .difficulty = prefs ? prefs->difficulty : difficulty::kDefault,
            .laps = route ? route->laps : 1,
            .fastest = race.fastestFinish};
}

// A null label is skipped, which is how the optional parts of the view are left out.
void RaceStandings::Write(eng::Text* label, const std::string& value) {
    if (label && label->text != value) label->text.assign(value);
}

void RaceStandings::ShowPlace() {
    if (place_ == shownPlace_ && fieldSize() == shownField_) return;
    shownPlace_ = place_;
    shownField_ = fieldSize();
    FormatOrdinal(scratch_, place_);
    Write(view.place.get(), scratch_);
}

void RaceStandings::ShowSpeed() {
    const Torvane::Kart* k = kart_.get();
    if (!k) return;
    // Metres per second times 3.6 gives km/h, so 20 becomes 72. Rounding to a whole number also
    // spares the label from changes too small to show.
    const int kmh = static_cast<int>(std::lround(k->velMag * 3.6f));
    if (kmh == shownSpeed_) return;
    shownSpeed_ = kmh;
    FormatSpeed(scratch_, kmh);
    Write(view.speed.get(), scratch_);
}

// Progress of 300 on a 1200 metre route gives 0.25. A finished kart is pinned to 1 whatever its
// progress, and a route without length gives 0 instead of a division by zero.
float RaceStandings::StripFraction(const Torvane::RouteProgress& p) const {
    if (p.finished) return 1;
    const float length = route_->finishProgress();
    return length > 0 ? std::clamp(p.progress / length, 0.0f, 1.0f) : 0.0f;
}

void RaceStandings::ShowStrip() {
    auto place = [](eng::UiRect* mark, float fraction) {
        // Both anchors move to the same point, so the mark changes position without being
        // stretched.
        if (mark && mark->anchorMin.x != fraction) mark->anchorMin = mark->anchorMax = {fraction, 0.5f};
    };
    for (const Runner& r : field_)
        if (const Torvane::RouteProgress* p = r.kart.get()) place(r.mark.get(), StripFraction(*p));
    // The player's Runner carries no mark, so its marker is moved separately.
    place(playerMark_.get(), StripFraction(*player_));
}

// Speed along the route falls into three bands. With a reverseSpeed of 3, -5 adds to the backwards
// time, -2 leaves it as it is, and -0.5 clears it. The middle band keeps a short slowdown from
// restarting the count or ending a warning that is already up.
void RaceStandings::WatchDirection(float dt) {
    const Torvane::RouteProgress& me = *player_;
    const Torvane::Kart* k = kart_.get();
    const eng::Rigidbody* body = k ? k->rb.get() : nullptr;
    if (!body || route_->samples.empty()) return;
    // The empty check above must come first: size() is unsigned, so subtracting 1 from zero would
    // wrap to a huge index.
    const Torvane::RouteSample& s = route_->samples[std::min(me.sample, route_->samples.size() - 1)];
    const float along = eng::math::Dot(body->velocity(), s.forward);
    if (!me.tracked || me.finished || along > kForwardAgain)
        backwards_ = 0;
    else if (along < -me.reverseSpeed)
        backwards_ += dt;
    const bool show = backwards_ >= wrongWaySeconds;
    if (show == wrongWayShown_) return;
    wrongWayShown_ = show;
    if (view.wrongWay) view.wrongWay->SetActive(show);
}

void RaceStandings::WatchRespawns(float dt) {
    const Torvane::KartRespawner* r = respawner_.get();
    // Another respawn while the notice is up starts its full time again. The return keeps this
    // frame's dt from being taken off the new time.
    if (r && r->respawns != seenRespawns_) {
        seenRespawns_ = r->respawns;
        noticeLeft_ = noticeSeconds;
        if (view.respawnNotice) view.respawnNotice->SetActive(true);
        return;
    }
    if (noticeLeft_ <= 0) return;
    noticeLeft_ -= dt;
    if (noticeLeft_ <= 0 && view.respawnNotice) view.respawnNotice->SetActive(false);
}

void RaceStandings::FillResult(eng::SceneObject* panel, bool& filled, const ResultView& lines) {
    // The flag is set only once the panel is really visible, so a hidden panel is tried again each
    // frame until it opens.
    if (filled || !panel || !panel->activeInHierarchy()) return;
    filled = true;
    const Torvane::RouteProgress& me = *player_;
    const GameplayController& race = *race_;
    // A race ended early in free mode has no standing to speak of: how far round the lap it got.
    if (!me.finished && race.currentMode == 1) {
        char buf[kLineCapacity];
        std::snprintf(buf, sizeof buf, "进度 %d%%", static_cast<int>(std::lround(StripFraction(me) * 100)));
        scratch_.assign(buf);
    } else {
        FormatPlace(scratch_, place_, fieldSize());
    }
    Write(lines.place.get(), scratch_);
    // A finish is timed to the step; a race ended early stops at the clock's last tick.
    FormatRaceTime(scratch_, me.finished ? me.finishTime : race.timePassed);
    scratch_.insert(0, "用时 ");
    Write(lines.time.get(), scratch_);
    FillBest(lines);
    FillOrder(lines);
}

void RaceStandings::FillBest(const ResultView& lines) {
    eng::Text* label = lines.best.get();
    if (!label) return;
    // A record the save refused is none: the line shows what the save keeps.
    const bool record = best_.record && best_.saved;
    // A saved finish shows the resulting best and a refused one the previous best. Before any
    // finish has been taken, the value is read from the store below instead.
    int32_t best = best_.saved ? best_.best : best_.previous;
    // Not finished (yet): the record as it stands.
    if (!bestTaken_)
        if (const eng::SettingsStore* store = engine().TryService<eng::SettingsStore>())
            best = best_times::Read(*store, RecordRace());
    char buf[kLineCapacity];
    // Zero or less counts as no record.
    if (best > 0) {
        std::snprintf(buf, sizeof buf, kBestLine, best_times::Format(best).c_str());
        scratch_.assign(buf);
        if (record) scratch_.append(kNewRecord);
    } else {
        scratch_.assign(kNoBest);
    }
    Write(label, scratch_);
    if (record) label->color = kRecordColor;
}

// The three columns are separate texts that line up only because each gets exactly one line per
// row. A new branch must add something to all three, or the columns drift apart.
void RaceStandings::FillOrder(const ResultView& lines) {
    std::string places, names, times;
    const auto& finishes = route_->finishes;
    const int rows = std::min(fieldSize(), kListedKarts);
    const float lineHeight = lines.orderNames ? lines.orderNames->fontSize : 0.0f;
    for (int row = 0; row < rows; ++row) {
        // A player ranked below the list takes its last line, with its own place.
        int index = row;
        // In a field of 12 with the player 11th, the eighth line shows index 10 and prints place
        // 11, so the karts in 8th to 10th are left out. A player in 8th or better is on the list
        // already.
        if (row == rows - 1 && place_ > rows) index = place_ - 1;
        const Runner& r = field_[static_cast<size_t>(index)];
        // The band follows the player's line by font size: at size 30 the third line puts it at
        // -(8 + 60) = -68. The plate height below uses the same line height, so the two must
        // change together.
        if (r.number == 0 && lines.playerRow)
            lines.playerRow->anchoredPosition.y = -(kOrderPadding + lineHeight * static_cast<float>(row));
        if (row > 0) {
            places += '\n';
            names += '\n';
            times += '\n';
        }
        places += std::to_string(index + 1);
        char buf[kLineCapacity];
        const Torvane::RouteProgress* kart = r.kart.get();
        const auto* who = kart ? kart->GetComponent<Torvane::KartIdentity>() : nullptr;
        if (r.number == 0) {
            names += kYou;
        } else if (who && !who->label.empty()) {
            names += who->label;
        } else {
            std::snprintf(buf, sizeof buf, kComputerKart, r.number);
            names += buf;
        }
        // A kart without a valid finish index is listed as not finished; its line is rewritten
        // when a later finish makes Refresh fill the panel again.
        if (r.finishOrder >= 0 && r.finishOrder < static_cast<int>(finishes.size()))
            times +=
                best_times::Format(best_times::Hundredths(finishes[static_cast<size_t>(r.finishOrder)].time));
        else
            times += kNotFinished;
    }
    Write(lines.orderPlaces.get(), places);
    Write(lines.orderNames.get(), names);
    Write(lines.orderTimes.get(), times);
    if (eng::UiRect* plate = lines.order.get())
        plate->sizeDelta.y = lineHeight * static_cast<float>(rows) + 2 * kOrderPadding;
}

}  // namespace screens
