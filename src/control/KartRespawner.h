#pragma once
// Puts a kart back on its route: when it falls off the track or below its kill height, when it has been
// off the road without making progress for a few seconds, or when asked (the reset button). It
// comes back at the last checkpoint it passed (the start line before the first), facing along the
// route, at rest, in a free lane, and cannot be spun out for a moment.
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"

namespace Torvane {

class Kart;
class RouteProgress;

class KartRespawner : public eng::Component {
public:
    eng::Ref<Kart> kart;
    eng::Ref<RouteProgress> progress;
    float fallDepth = 6;       // this far below the road where it was last, a kart has fallen off
    float offRoadSeconds = 4;  // off the road this long without progress brings the kart back
    float progressNeeded = 3;  // metres of route progress that count as getting somewhere
    float roadMargin = 1.5f;   // beyond the road's edge that still counts as on the road (m)
    // Off the road faster than this is driving, not being stuck (a player roaming the free-mode
    // arena). Computer drivers have no such allowance.
    float offRoadMaxSpeed = std::numeric_limits<float>::infinity();
    float graceSeconds = 1.5f;  // no spin-out for this long after coming back
    float lift = 0.6f;          // above the road, as at the spawn
    float laneSpacing = 3;      // sideways between the lanes tried when the centre is taken
    int respawns = 0;
    eng::Event<> respawnEvent;

    // Puts the kart back now.
    void Respawn();

protected:
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    static constexpr int kStepsPerCheck = 5;
    unsigned steps_ = 0;
    float offRoadTime_ = 0;
    float offRoadFrom_ = 0;  // progress when it left the road
};

}  // namespace Torvane
