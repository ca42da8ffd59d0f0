/*
 * Moves a driver's target along the waypoint chain when the kart has passed it or chased it for
 * too long. Each frame it compares the target's progress with the kart's, and the chase timer
 * restarts whenever the target changes, whether the driver or this code changed it.
 */
#include "control/WaypointSkipper.h"

#include <cmath>

#include "control/BasicWaypoint.h"
#include "control/RaceRoute.h"
#include "platform/core/Math.h"

namespace Torvane {

namespace {

// The driver's current target, moved on to the waypoint after it.
template <class Driver>
void MoveOn(Driver& d);

template <>
void MoveOn(BasicWaypointFollower& d) {
    if (BasicWaypoint* t = d.targetPoint.get()) d.targetPoint = t->nextPoint;
}

template <>
void MoveOn(BasicWaypointFollowerDrift& d) {
    BasicWaypoint* t = d.targetPoint.get();
    // The last waypoint of a chain stays the target, so this driver is never left without one.
    if (!t || !t->nextPoint) return;
    d.targetPoint = t->nextPoint;
    if (BasicWaypoint* n = d.targetPoint->nextPoint.get()) d.nextPoint = n;
}

}  // namespace

void WaypointSkipper::OnStart() {
    if (!progress) progress = GetComponent<RouteProgress>();
    plain_ = GetComponent<BasicWaypointFollower>();
    if (!plain_) drift_ = GetComponent<BasicWaypointFollowerDrift>();
}

void WaypointSkipper::OnFrame() {
    RouteProgress* p = progress.get();
    const RaceRoute* route = p ? p->route.get() : nullptr;
    if (!route || !p->tracked) return;
    BasicWaypointFollower* plain = plain_.get();
    BasicWaypointFollowerDrift* drift = drift_.get();
    // Also guarantees that drift is set when plain is not, which the loop relies on.
    if (!(plain && plain->enabled()) && !(drift && drift->enabled())) return;
    // A route has a few hundred waypoints at most; skipping never needs more than a handful.
    for (int guard = 0; guard < 8; ++guard) {
        const BasicWaypoint* target = plain ? plain->targetPoint.get() : drift->targetPoint.get();
        if (!target) return;
        if (target != chased_) {
            chased_ = target;
            chasedProgress_ = route->ProgressOfWaypoint(target);
            chaseTime_ = 0;
        }
        // NaN fails the comparison below, so without this return a foreign target would be
        // skipped.
        if (std::isnan(chasedProgress_)) return;  // not a waypoint of this route
        float ahead = chasedProgress_ - p->progress;
        // Takes the shorter way round the loop: with a length of 1000, a kart at 990 and a
        // waypoint at 10, -980 becomes 20 ahead.
        if (route->closed && route->length > 0)
            ahead = eng::math::Repeat(ahead + route->length * 0.5f, route->length) - route->length * 0.5f;
        if (ahead >= passMargin && chaseTime_ < giveUpSeconds) break;
        if (plain) {
            MoveOn(*plain);
        } else {
            MoveOn(*drift);
        }
        ++skipped;
    }
    chaseTime_ += engine().time().frameTime();
}

}  // namespace Torvane
