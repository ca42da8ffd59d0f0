#pragma once
// How the player is doing, on the race screen: the place in the field, a strip of the route with
// every kart on it, the speed, a wrong-way warning, a notice when the player's kart is put back on
// the track, and the place and time on the result panels. It reads the race and changes nothing
// in it. A label is written only when the value it shows changes, and a frame allocates nothing.
#include <string>
#include <vector>

#include "control/KartRespawner.h"
#include "control/RaceRoute.h"
#include "flow/GameplayController.h"
#include "kart/Kart.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "progress/BestTimes.h"

namespace screens {

// One kart of the field, as ranked.
struct Runner {
    eng::Ref<Torvane::RouteProgress> kart;
    float progress = 0;          // metres along the route
    int finishOrder = -1;        // its index in the route's finishes; -1 before it finished
    eng::Ref<eng::UiRect> mark;  // its mark on the progress strip (none for the player)
    int number = 0;              // 0 for the player, n for the n-th computer kart
};
// Karts that finished come first, in finish order, then the rest by progress, furthest first.
// Equal karts keep the order they had, so a tie does not make the places flicker.
void RankField(std::vector<Runner>& field);

// "第 2 名 / 5", "第2名" (the race screen's ordinal), "1:23.45", "123 km/h": into `out`, reusing its
// storage.
void FormatPlace(std::string& out, int place, int fieldSize);
void FormatOrdinal(std::string& out, int place);
void FormatRaceTime(std::string& out, float seconds);
void FormatSpeed(std::string& out, int kmh);

// The lines of one result panel, filled once when it shows.
struct ResultView {
    eng::Ref<eng::Text> place, time;
    eng::Ref<eng::Text> best;  // the record for this level and mode, marked when this race set it
    // The field in finishing order, one kart a line, in three aligned columns on a plate that is
    // cut to the lines (hung from its top).
    eng::Ref<eng::UiRect> order;
    eng::Ref<eng::UiRect> playerRow;  // a band on the plate behind the player's line (top-left placed)
    eng::Ref<eng::Text> orderPlaces, orderNames, orderTimes;
};

// The labels and marks it drives; every one is optional.
struct StandingsView {
    eng::Ref<eng::Text> place;  // the ordinal: the race order beside it shows the field
    eng::Ref<eng::Text> speed;
    eng::Ref<eng::UiRect> strip;  // the route, start (left) to finish (right); marks go on it
    eng::Ref<eng::SceneObject> wrongWay;
    eng::Ref<eng::SceneObject> respawnNotice;
    ResultView complete, failed;  // of the win and the fail panel
};

class RaceStandings : public eng::Component {
public:
    StandingsView view;
    eng::Color markColor{1, 1, 1, 0.9f};
    eng::Color playerMarkColor{1, 0.85f, 0.1f, 1};
    eng::Vec2 markSize{8, 20};
    eng::Vec2 playerMarkSize{18, 34};
    float wrongWaySeconds = 1.0f;  // backwards along the route this long before the warning
    float noticeSeconds = 2.0f;    // the respawn notice stays this long

    // The player's place from 1 (0 without a race route), in a field of this many karts.
    int place() const { return place_; }
    int fieldSize() const { return static_cast<int>(field_.size()); }
    // The field as ranked this frame, leader first.
    const std::vector<Runner>& field() const { return field_; }
    bool wrongWayShown() const { return wrongWayShown_; }
    // This race's finish against the stored best time; set when the player finishes.
    const best_times::Outcome& bestTime() const { return best_; }
    // At most this many karts are listed on a result panel; a player further back takes the last line.
    static constexpr int kListedKarts = 8;
    static constexpr float kOrderPadding = 8;  // above and below the lines, on their plate
    // The update of one frame of `dt` scaled seconds (the late frame runs it).
    void Refresh(float dt);

protected:
    void OnStart() override;
    void OnLateFrame() override;

private:
    // Which race's record this one is weighed against: its mode, level, difficulty and laps.
    best_times::Race RecordRace() const;
    float StripFraction(const Torvane::RouteProgress& p) const;
    void ShowPlace();
    void ShowSpeed();
    void ShowStrip();
    eng::UiRect& AddMark(const char* name, const eng::Color& color, eng::Vec2 size);
    void WatchDirection(float dt);
    void WatchRespawns(float dt);
    void FillResult(eng::SceneObject* panel, bool& filled, const ResultView& lines);
    void FillOrder(const ResultView& lines);
    void FillBest(const ResultView& lines);
    void TakeBestTime();
    void Write(eng::Text* label, const std::string& value);

    eng::Ref<GameplayController> race_;
    eng::Ref<Torvane::RaceRoute> route_;
    eng::Ref<Torvane::RouteProgress> player_;
    eng::Ref<Torvane::Kart> kart_;
    eng::Ref<Torvane::KartRespawner> respawner_;
    std::vector<Runner> field_;
    eng::Ref<eng::UiRect> playerMark_;
    std::string scratch_;
    int place_ = 0;
    int shownPlace_ = -1;
    int shownField_ = -1;
    int shownSpeed_ = -1;
    int seenRespawns_ = 0;
    float backwards_ = 0;
    float noticeLeft_ = 0;
    bool wrongWayShown_ = false;
    bool completeFilled_ = false;
    bool failedFilled_ = false;
    bool bestTaken_ = false;
    size_t listedFinishes_ = 0;
    best_times::Outcome best_;
};

}  // namespace screens
