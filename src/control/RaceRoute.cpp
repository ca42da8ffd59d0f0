#include "control/RaceRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "control/BasicWaypoint.h"
#include "kart/Kart.h"

namespace Torvane {

using eng::Vec3;
namespace m = eng::math;

namespace {
// Samples searched either side of the last one each step: a kart covers under a metre a step and
// samples lie about 2 m apart, so a handful is plenty and cannot reach another stretch of track.
constexpr int kFollowWindow = 6;
// A lost kart looks for the route again every few updates; the search covers the whole route.
constexpr int kLostSearchEvery = 3;
// A kart enters the finish trigger a metre and a half before the line, and its progress may be
// an update (two steps, two metres at a boost's speed) behind; missing the entry would mean no
// finish at all, so the allowance is generous. It cannot help a kart that has not driven a lap.
constexpr float kFinishTolerance = 6;
// A kart followed from one step to the next lies beside one of the samples searched; one further
// along than this has left the search window (a jump) and is lost.
constexpr float kFollowGap = 4;
}  // namespace

namespace {
// Progress at the first crossing of the line on a loop: a lap's worth of route from the start.
float FirstLine(const RaceRoute& r) {
    float p = m::Repeat(r.finishDistance - r.startDistance, r.length);
    return p <= 0 ? p + r.length : p;
}
}  // namespace

void RaceRoute::SetLaps(int n) {
    laps = closed && length > 0 ? std::max(1, n) : 1;
    const std::vector<float> one = checkpoints;
    checkpoints.clear();
    for (int lap = 0; lap < laps; ++lap)
        for (float c : one) checkpoints.push_back(c + static_cast<float>(lap) * length);
}

float RaceRoute::finishProgress() const {
    if (!closed) return finishDistance - startDistance;
    return FirstLine(*this) + static_cast<float>(laps - 1) * length;
}

int RaceRoute::LapAt(float progress) const {
    if (!closed || laps <= 1 || length <= 0) return 1;
    // The line lies just behind the start: the first lap runs from there to its first crossing.
    const float fromLine = progress - (FirstLine(*this) - length);
    return std::clamp(static_cast<int>(std::floor(fromLine / length)) + 1, 1, laps);
}

float RaceRoute::Delta(float from, float to) const {
    float d = to - from;
    if (!closed || length <= 0) return d;
    // Nearly always within half a lap already (a step's movement); wrap only when not.
    if (std::fabs(d) > length * 0.5f) d = m::Repeat(d + length * 0.5f, length) - length * 0.5f;
    return d;
}

float RaceRoute::DistanceOf(float progress) const {
    if (closed && length > 0) return m::Repeat(startDistance + progress, length);
    return m::Clamp(startDistance + progress, 0.0f, length);
}

size_t RaceRoute::SampleIndexAt(float d) const {
    if (samples.empty()) return 0;
    d = closed && length > 0 ? m::Repeat(d, length) : m::Clamp(d, 0.0f, length);
    auto it = std::lower_bound(samples.begin(), samples.end(), d,
                               [](const RouteSample& s, float v) { return s.distance < v; });
    if (it == samples.end()) return closed ? 0 : samples.size() - 1;
    const size_t i = static_cast<size_t>(it - samples.begin());
    return i > 0 && d - samples[i - 1].distance < it->distance - d ? i - 1 : i;
}

size_t RaceRoute::Nearest(const Vec3& point) const {
    size_t best = 0;
    float bestD2 = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < samples.size(); ++i) {
        const float d2 = m::SqrMagnitude(samples[i].center - point);
        if (d2 < bestD2) {
            bestD2 = d2;
            best = i;
        }
    }
    return best;
}

size_t RaceRoute::NearestAround(const Vec3& point, size_t around, int window) const {
    const int n = static_cast<int>(samples.size());
    if (n == 0) return 0;
    auto index = [&](int i) { return closed ? ((i % n) + n) % n : i; };
    auto d2 = [&](int i) { return m::SqrMagnitude(samples[static_cast<size_t>(i)].center - point); };
    // Walk downhill from the last sample: along a centre line the distance to a point has one
    // minimum nearby, so this takes two or three looks instead of the whole window.
    int best = std::min(static_cast<int>(around), n - 1);
    float bestD2 = d2(best);
    for (int dir : {1, -1}) {
        for (int k = 1; k <= window; ++k) {
            const int i = index(best + dir);
            if (i < 0 || i >= n) break;
            const float di = d2(i);
            if (di >= bestD2) break;
            best = i;
            bestD2 = di;
        }
    }
    return static_cast<size_t>(best);
}

RouteOffset RaceRoute::OffsetAt(const Vec3& point, size_t sample) const {
    if (samples.empty()) return {};
    const RouteSample& s = samples[std::min(sample, samples.size() - 1)];
    const Vec3 rel = point - s.center;
    RouteOffset o;
    o.ahead = m::Dot(rel, s.forward);
    o.along = s.distance + o.ahead;
    if (closed && length > 0 && (o.along < 0 || o.along >= length)) o.along = m::Repeat(o.along, length);
    o.lateral = m::Dot(rel, s.right);
    o.vertical = m::Dot(rel, s.up);
    return o;
}

bool RaceRoute::OnRoad(const RouteOffset& o, size_t sample, float margin) const {
    if (samples.empty()) return false;
    const RouteSample& s = samples[std::min(sample, samples.size() - 1)];
    // Below the road is never on it; above, a kart in the air over a ramp or a crest still is.
    return std::fabs(o.lateral) <= s.roadHalfWidth + margin && o.vertical > -2.0f && o.vertical < 6.0f;
}

BasicWaypoint* RaceRoute::WaypointAfter(float progress, float ahead, int lane) const {
    float p = progress + ahead;
    if (closed && length > 0) p = m::Repeat(p, length);
    BasicWaypoint* first = nullptr;
    BasicWaypoint* last = nullptr;
    for (size_t i = 0; i < waypoints.size(); ++i) {
        if (waypointLane[i] != lane) continue;
        if (waypointProgress[i] >= p) return waypoints[i].get();
        if (!first) first = waypoints[i].get();
        last = waypoints[i].get();
    }
    return closed ? first : last;
}

void RaceRoute::AddWaypoint(BasicWaypoint& waypoint, float progress, int lane) {
    waypointIndex_[&waypoint] = waypoints.size();
    waypoints.emplace_back(&waypoint);
    waypointProgress.push_back(progress);
    waypointLane.push_back(lane);
}

int RaceRoute::LaneOf(const BasicWaypoint* waypoint) const {
    auto it = waypointIndex_.find(waypoint);
    return it == waypointIndex_.end() ? centerLane : waypointLane[it->second];
}

float RaceRoute::ProgressOfWaypoint(const BasicWaypoint* waypoint) const {
    auto it = waypointIndex_.find(waypoint);
    return it == waypointIndex_.end() ? std::numeric_limits<float>::quiet_NaN()
                                      : waypointProgress[it->second];
}

float RaceRoute::ProgressNear(const Vec3& point) const {
    const RouteOffset o = OffsetAt(point, Nearest(point));
    return closed ? Delta(startDistance, o.along) : o.along - startDistance;
}

// ---------------------------------------------------------------- a kart's progress

bool RouteProgress::CanFinish() const {
    const RaceRoute* r = route.get();
    return r && !finished && tracked && progress >= r->finishProgress() - kFinishTolerance;
}

bool RouteProgress::Finish(float raceClock) {
    if (!CanFinish()) return false;
    finished = true;
    finishTime = raceClock;
    route->finishes.push_back({object().name(), raceClock});
    return true;
}

void RouteProgress::ResetTo(float atProgress) {
    RaceRoute* r = route.get();
    if (!r || r->samples.empty()) return;
    progress = atProgress;
    const float d = r->DistanceOf(atProgress);
    sample = r->SampleIndexAt(d);
    offset = RouteOffset{d, 0, 0};
    tracked = true;
    backwardsTime_ = 0;
    reversing_ = false;
}

void RouteProgress::OnStart() {
    if (!route) route = engine().FindObjectOfType<RaceRoute>();
    if (!kart) kart = GetComponent<Kart>();
    RaceRoute* r = route.get();
    if (!r || r->samples.empty()) return;
    const Vec3 p = transform().position();
    sample = r->Nearest(p);
    offset = r->OffsetAt(p, sample);
    progress = r->closed ? r->Delta(r->startDistance, offset.along) : offset.along - r->startDistance;
    bestProgress = progress;
    tracked = true;
}

void RouteProgress::Follow(const Vec3& p) {
    RaceRoute& r = *route;
    if (tracked) {
        const size_t i = r.NearestAround(p, sample, kFollowWindow);
        const RouteOffset o = r.OffsetAt(p, i);
        if (std::fabs(o.ahead) <= kFollowGap && r.OnRoad(o, i, r.corridorMargin + lostMargin)) {
            progress += r.Delta(offset.along, o.along);
            sample = i;
            offset = o;
        } else {
            tracked = false;
        }
    }
    if (!tracked && (steps_ / kStepsPerUpdate) % kLostSearchEvery == 0) {
        const size_t i = r.Nearest(p);
        const RouteOffset o = r.OffsetAt(p, i);
        const float rejoined = progress + r.Delta(offset.along, o.along);
        if (r.OnRoad(o, i, r.corridorMargin) && rejoined <= progress + rejoinAhead) {
            progress = rejoined;
            sample = i;
            offset = o;
            tracked = true;
        }
    }
    if (!tracked) return;
    bestProgress = std::max(bestProgress, progress);
    if (const int now = r.LapAt(bestProgress); now > lap && !finished) {
        lap = now;
        lapStarted.Invoke(lap);
    }
    while (lastCheckpoint + 1 < static_cast<int>(r.checkpoints.size()) &&
           bestProgress >= r.checkpoints[static_cast<size_t>(lastCheckpoint + 1)])
        ++lastCheckpoint;
}

void RouteProgress::CountReversal(float dt) {
    const Kart* k = kart.get();
    const eng::Rigidbody* body = k ? k->rb.get() : nullptr;
    if (!body || route->samples.empty()) return;
    const float along = m::Dot(body->velocity(), route->samples[sample].forward);
    if (along < -reverseSpeed) {
        backwardsTime_ += dt;
        if (!reversing_ && backwardsTime_ >= reverseSeconds) {
            reversing_ = true;
            ++reversals;
        }
    } else if (along > 0) {
        backwardsTime_ = 0;
        reversing_ = false;
    }
}

void RouteProgress::OnPhysicsStep() {
    // Every other step: a kart covers under two metres in two, well within the finish tolerance
    // and the follow window, and the race runs every kart through this.
    if (++steps_ % kStepsPerUpdate != 0) return;
    RaceRoute* r = route.get();
    Kart* k = kart.get();
    if (!r || !k || r->samples.empty()) return;
    Follow(transform().position());
    if (finished) return;
    const float dt = engine().time().physicsStep() * kStepsPerUpdate;
    if (!moved_ && k->velMag > 1) moved_ = true;
    if (!moved_) return;
    racingSeconds += dt;
    if (k->drifting) driftSeconds += dt;
    CountReversal(dt);
}

}  // namespace Torvane
