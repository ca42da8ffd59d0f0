#include "control/KartRespawner.h"

#include <cmath>

#include "control/BasicWaypoint.h"
#include "control/RaceRoute.h"
#include "kart/Kart.h"

namespace Torvane {

using eng::Vec3;
namespace m = eng::math;

namespace {

// Another kart within this distance of a lane's spot takes that lane.
constexpr float kLaneClearance = 2.5f;
// A respawned driver aims at the first waypoint at least this far ahead, so it does not turn
// back to one it has just been put beside.
constexpr float kRetargetAhead = 4;

// The computer drivers (and the autopilot) on this kart aim past the respawn point, in their lane.
void RetargetDrivers(eng::SceneObject& o, const RaceRoute& route, float progress) {
    for (WaypointDriver* d : o.GetComponents<WaypointDriver>())
        if (BasicWaypoint* next =
                route.WaypointAfter(progress, kRetargetAhead, route.LaneOf(d->targetPoint.get())))
            d->Retarget(*next);
}

}  // namespace

void KartRespawner::OnStart() {
    if (!kart) kart = GetComponent<Kart>();
    if (!progress) progress = GetComponent<RouteProgress>();
}

void KartRespawner::Respawn() {
    Kart* k = kart.get();
    RouteProgress* p = progress.get();
    RaceRoute* route = p ? p->route.get() : nullptr;
    if (!k || !route || route->samples.empty()) return;
    const float at =
        p->lastCheckpoint >= 0 ? route->checkpoints[static_cast<size_t>(p->lastCheckpoint)] : 0.0f;
    const RouteSample& s = route->samples[route->SampleIndexAt(route->DistanceOf(at))];

    // The centre lane, else the nearest free one either side that is still on the road.
    const std::vector<Kart*> others = engine().FindObjectsOfType<Kart>();
    auto free = [&](const Vec3& spot) {
        for (const Kart* o : others)
            if (o != k && m::Distance(o->transform().position(), spot) < kLaneClearance) return false;
        return true;
    };
    Vec3 spot = s.center + s.up * lift;
    const int lanes = std::max(0, static_cast<int>((s.roadHalfWidth - 1.5f) / laneSpacing));
    for (int i = 0; i <= 2 * lanes; ++i) {
        const float side = i == 0 ? 0.0f : (i % 2 ? -1.0f : 1.0f) * static_cast<float>((i + 1) / 2);
        const Vec3 candidate = s.center + s.right * (side * laneSpacing) + s.up * lift;
        if (free(candidate)) {
            spot = candidate;
            break;
        }
    }
    k->PlaceAtRest(spot, m::LookRotation(s.forward, s.up), graceSeconds);
    p->ResetTo(at);
    RetargetDrivers(object(), *route, at);
    offRoadTime_ = 0;
    ++respawns;
    respawnEvent.Invoke();
}

void KartRespawner::OnPhysicsStep() {
    // A tenth of a second between looks costs a falling kart nothing and the race a little less.
    if (++steps_ % kStepsPerCheck != 0) return;
    Kart* k = kart.get();
    RouteProgress* p = progress.get();
    RaceRoute* route = p ? p->route.get() : nullptr;
    if (!k || !route) return;
    const Vec3 at = transform().position();
    const bool fallen =
        at.y < route->killHeight || (!p->tracked && route->OffsetAt(at, p->sample).vertical < -fallDepth);
    if (fallen) {
        eng::Log::Info("Respawn ", object().name(), ": fell off at ", at.x, " ", at.y, " ", at.z);
        Respawn();
        return;
    }
    const bool offRoad = !p->tracked || !route->OnRoad(p->offset, p->sample, roadMargin);
    if (!offRoad || k->velMag > offRoadMaxSpeed || p->finished) {
        offRoadTime_ = 0;
        return;
    }
    if (offRoadTime_ == 0) {
        offRoadFrom_ = p->progress;
    } else if (p->progress > offRoadFrom_ + progressNeeded) {
        offRoadFrom_ = p->progress;
        offRoadTime_ = 0;
    }
    offRoadTime_ += engine().time().physicsStep() * kStepsPerCheck;
    if (offRoadTime_ >= offRoadSeconds) {
        eng::Log::Info("Respawn ", object().name(), ": stuck off the road at ", at.x, " ", at.y, " ", at.z);
        Respawn();
    }
}

}  // namespace Torvane
