#pragma once
// Guides a waypoint driver (a computer kart's or the autopilot) along the race's route. A waypoint
// the kart has already passed along the route, or has chased for too long, is skipped for the
// next one: at race speed a kart often sweeps past a waypoint outside its radius in a tight bend,
// and chasing it would turn the kart back against the field. Past the finish of an open route,
// where the waypoints run out a few metres before the end wall, it brakes the kart to a halt.
#include "platform/core/Engine.h"

namespace Torvane {

class BasicWaypoint;
class BasicWaypointFollower;
class BasicWaypointFollowerDrift;
class Kart;
class RouteProgress;

class RouteGuide : public eng::Component {
public:
    eng::Ref<RouteProgress> progress;
    float passMargin = 2;     // a waypoint less than this far ahead along the route counts as passed (m)
    float giveUpSeconds = 6;  // a waypoint chased this long counts as reached
    float stoppedSpeed = 3;   // after the finish, below this the brake is let go (and the kart rests)
    int skipped = 0;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    void Skip(const RouteProgress& p);
    void Stop(Kart& kart);
    eng::Ref<BasicWaypointFollower> plain_;
    eng::Ref<BasicWaypointFollowerDrift> drift_;
    const BasicWaypoint* chased_ = nullptr;
    float chasedProgress_ = 0;
    float chaseTime_ = 0;
};

}  // namespace Torvane
