#pragma once
// Drives the player's kart the way a person does on a phone, for measuring how playable the
// levels are (kart-sim playtest, kart-sim race --thumb, kart --thumb): it presses and releases the
// race screen's own buttons, so it has only what a thumb has (throttle, brake, full left, nothing
// or full right, drift, boost, item, missiles, reset), and it acts on what it saw `reaction`
// seconds ago. It steers toward a point a little way ahead on the route's centre line, pressing a
// side once the heading is off by `steerOn` degrees and letting go inside `steerOff`, and in a
// bend it may hop into a drift. It keeps a log of what went wrong and where.
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/ui/Widgets.h"

namespace Torvane {
class Kart;
class RaceRoute;
class RouteProgress;
}  // namespace Torvane

namespace Torvane {

struct ThumbSkill {
    float reaction = 0.25f;        // seconds from seeing to the thumb landing ...
    float reactionSpread = 0.05f;  // ... give or take this much, a new draw every second
    bool driftInBends = false;     // hops into a drift in the sharper bends
    float lookAhead = 0.5f;        // seconds of speed to the point it steers at ...
    float lookAheadMin = 8;        // ... and at least this far (m)
    float steerOn = 4;             // degrees off the aim before a side is pressed
    float steerOff = 1;            // degrees within which it is let go
    float anticipation = 0.6f;     // share of the reaction time it allows for the kart's own turning
    float minTap = 0.08f;          // shortest press or gap a thumb makes (s)
    float driftBend = 35;          // degrees of route turn over the next `driftSpan` that call for a drift
    float driftSpan = 30;          // m
    float driftMinSpeed = 16;      // m/s

    // "0.25" or "0.25+drift"; throws std::invalid_argument on anything else.
    static ThumbSkill Parse(const std::string& text);
    std::string Name() const;
};

// A place on the track and when something happened there.
struct ThumbIncident {
    std::string kind;  // "wall", "respawn", "wrongWay", "stuck", "reset", "spinOut"
    float time = 0;    // race clock (s)
    float speed = 0;   // the kart's speed then (m/s); for a wall, the impact's
    float progress = 0;
    eng::Vec3 position{0.0f};
};

class ThumbDriver : public eng::Component {
public:
    ThumbSkill skill;
    float startDelay = 4;  // the countdown; the buttons appear after it

    std::vector<ThumbIncident> incidents;
    int kartBumps = 0;
    float offRoadSeconds = 0;  // beyond the road's edge (on the shoulder, or lost)
    int drifts = 0;
    int steerPresses = 0;     // left or right pressed
    float racingSeconds = 0;  // from the first press to the finish
    int itemsUsed = 0;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    // What the thumbs mean to hold and tap, decided from one moment's view.
    struct Intent {
        float at = 0;
        bool throttle = false, brake = false, drift = false;
        int steer = 0;  // -1, 0, 1
        bool item = false, reset = false;
        int missile = 0;  // 1..3, 0 none
    };
    Intent Decide(float now);
    // What one moment's look shows: where the route goes and how far the heading is off it.
    struct Sight {
        const Torvane::Kart& kart;
        const Torvane::RaceRoute& route;
        float now = 0, dt = 0, speed = 0;
        eng::Vec3 pos{0.0f}, up{0.0f};
        float along = 0;      // route distance of the kart
        float error = 0;      // degrees from the heading to the aim point, right positive
        float predicted = 0;  // the same once the kart's own turning over the reaction time is allowed for
    };
    Sight Look(const Torvane::Kart& k, const Torvane::RouteProgress& p, const Torvane::RaceRoute& route,
               float now) const;
    // The decisions, in order: backing out when stuck (true: nothing else this moment), steering,
    // drifting, the reset button, items.
    bool BackingOut(const Sight& s, Intent& in);
    int Steer(const Sight& s);
    bool Drift(const Sight& s);
    bool Reset(const Torvane::RouteProgress& p, float now);
    void UseItems(float now, Intent& in);
    void Apply(const Intent& intent);
    void Hold(eng::Ref<eng::Button>& button, bool& held, bool want);
    void Tap(eng::Ref<eng::Button>& button);
    void Watch();
    void Note(const char* kind, float speed = -1);
    bool KartAheadInRange() const;

    eng::Ref<Torvane::Kart> kart_;
    eng::Ref<Torvane::RouteProgress> progress_;
    eng::Ref<eng::Button> left_, right_, race_, brake_, drift_, item_, reset_, missiles_[3];
    bool heldLeft_ = false, heldRight_ = false, heldRace_ = false, heldBrake_ = false, heldDrift_ = false;
    std::deque<Intent> pending_;
    eng::Random random_;
    float reactionNow_ = 0, nextDraw_ = 0;
    int steerIntent_ = 0;
    bool driftIntent_ = false;
    float slowTime_ = 0, backOutUntil_ = -1, stuckSince_ = -1, lastReset_ = -100;
    int backOutSteer_ = 0;
    float lastSteerChange_ = -1;
    float lastItem_ = -100;
    float lastProgress_ = 0, progressAt_ = 0;
    int reversalsSeen_ = 0;
    float driftPressedAt_ = 0;
    bool heldItem_ = false;
    eng::Vec3 lastPosition_{0.0f};
    float lastProgressValue_ = 0;
};

}  // namespace Torvane
