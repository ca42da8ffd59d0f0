#pragma once
// Keeps a waypoint driver (computer or autopilot) on its route: a waypoint the kart has already
// passed along the route, or has chased for too long, is skipped for the next one. At race speed a
// kart often sweeps past a waypoint outside its radius in a tight bend; chasing it would turn the
// kart back against the field.
#include "platform/core/Engine.h"

namespace Torvane {

class BasicWaypoint;
class BasicWaypointFollower;
class BasicWaypointFollowerDrift;
class RouteProgress;

class WaypointSkipper : public eng::Component {
public:
    eng::Ref<RouteProgress> progress;
    float passMargin = 2;     // a waypoint less than this far ahead along the route counts as passed (m)
    float giveUpSeconds = 6;  // a waypoint chased this long counts as reached
    int skipped = 0;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    eng::Ref<BasicWaypointFollower> plain_;
    eng::Ref<BasicWaypointFollowerDrift> drift_;
    const BasicWaypoint* chased_ = nullptr;
    float chasedProgress_ = 0;
    float chaseTime_ = 0;
};

}  // namespace Torvane
