#include "control/RouteGuide.h"

#include <cmath>

#include "control/BasicWaypoint.h"
#include "control/RaceRoute.h"
#include "kart/Kart.h"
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
    if (!t || !t->nextPoint) return;
    d.targetPoint = t->nextPoint;
    if (BasicWaypoint* n = d.targetPoint->nextPoint.get()) d.nextPoint = n;
}

}  // namespace

void RouteGuide::OnStart() {
    if (!progress) progress = GetComponent<RouteProgress>();
    plain_ = GetComponent<BasicWaypointFollower>();
    if (!plain_) drift_ = GetComponent<BasicWaypointFollowerDrift>();
}

void RouteGuide::OnFrame() {
    RouteProgress* p = progress.get();
    const RaceRoute* route = p ? p->route.get() : nullptr;
    BasicWaypointFollower* plain = plain_.get();
    BasicWaypointFollowerDrift* drift = drift_.get();
    KartInput* driver = plain ? static_cast<KartInput*>(plain) : drift;
    if (!route || !driver) return;
    if (p->finished && !route->closed) {
        if (Kart* k = driver->theKart.get()) Stop(*k);
        return;
    }
    if (p->tracked && driver->enabled()) Skip(*p);
}

void RouteGuide::Stop(Kart& kart) {
    // The driver hands over nothing more; full brake until nearly still, then nothing, so that
    // the brake does not turn into reversing.
    if (plain_) plain_->SetEnabled(false);
    if (drift_) drift_->SetEnabled(false);
    kart.SetAccel(0);
    kart.SetSteer(0);
    kart.SetDrift(false);
    kart.SetBoost(false);
    kart.SetBrake(kart.velMag > stoppedSpeed ? 1.0f : 0.0f);
}

void RouteGuide::Skip(const RouteProgress& p) {
    const RaceRoute& route = *p.route;
    BasicWaypointFollower* plain = plain_.get();
    BasicWaypointFollowerDrift* drift = drift_.get();
    // A route has a few hundred waypoints at most; skipping never needs more than a handful.
    for (int guard = 0; guard < 8; ++guard) {
        const BasicWaypoint* target = plain ? plain->targetPoint.get() : drift->targetPoint.get();
        if (!target) return;
        if (target != chased_) {
            chased_ = target;
            chasedProgress_ = route.ProgressOfWaypoint(target);
            chaseTime_ = 0;
        }
        if (std::isnan(chasedProgress_)) return;  // not a waypoint of this route
        const float ahead = route.Delta(p.progress, chasedProgress_);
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
