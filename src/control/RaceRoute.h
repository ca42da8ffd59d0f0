#pragma once
// The route a race is driven on, as the race measures it: the track's centre line with its
// widths, the checkpoints a kart must pass in order, the finish, the height below which a kart has
// left the world, and each kart's progress along it.
//
// Progress is the distance driven along the centre line since the start line, followed step by
// step from the nearest piece of the centre line around the kart. It only grows by driving along
// the route: a kart that jumps ahead (a cut across open ground, a teleport) is not followed, and a
// kart that reverses over the finish line has negative progress. A kart may finish once its
// progress reaches the finish, which on a loop means every lap of the race: the finish line
// lies at the same place each lap, and only the last crossing ends the race.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/physics/Physics.h"

namespace Torvane {

class BasicWaypoint;
class Kart;
class RouteProgress;

struct RouteSample {
    eng::Vec3 center{0.0f};
    eng::Vec3 forward{0, 0, 1};
    eng::Vec3 right{1, 0, 0};
    eng::Vec3 up{0, 1, 0};
    float roadHalfWidth = 6;  // centre to the road's edge, curbs included (m)
    float distance = 0;       // along the centre line (m)
};

// Where a point lies relative to the route near a sample.
struct RouteOffset {
    float along = 0;     // route distance of the point's projection
    float ahead = 0;     // of that projection past the sample it was measured from (m)
    float lateral = 0;   // to the right of the centre line (m)
    float vertical = 0;  // above the road (m)
};

class RaceRoute : public eng::Component {
public:
    std::vector<RouteSample> samples;  // evenly spaced along the centre line
    bool closed = false;
    int laps = 1;  // times round a loop to the finish (set with SetLaps); 1 on an open route
    float length = 0;
    float startDistance = 0;   // the start line (the spawn), where progress is 0
    float finishDistance = 0;  // the finish line
    float corridorMargin = 4;  // beyond the road's edge that still counts as on the route (m)
    bool hasWalls = true;      // walls line the corridor (the free-mode arena has none)
    float killHeight = -50;    // below this a kart or projectile has left the world
    // Progress values, increasing, over the whole race (every lap's); the last lies before the finish.
    std::vector<float> checkpoints;
    // The waypoints of the computer drivers, lane after lane (each lane a chain in route order),
    // with the progress and the lane of each. Add them with AddWaypoint.
    std::vector<eng::Ref<BasicWaypoint>> waypoints;
    std::vector<float> waypointProgress;
    std::vector<int> waypointLane;
    int centerLane = 0;  // the lane along the centre line

    struct Finish {
        std::string kart;
        float time = 0;  // race-clock seconds
    };
    std::vector<Finish> finishes;  // in the order the karts crossed the finish having driven the route

    // Races `n` laps of a loop (an open route stays one run): the checkpoints of one lap, already
    // set, are repeated for every lap.
    void SetLaps(int n);
    // Progress at the finish: every lap on a loop.
    float finishProgress() const;
    // The lap (1..laps) a kart with this furthest progress is on: a lap begins at the line.
    int LapAt(float progress) const;
    // Signed route distance from `from` to `to`: on a loop the shorter way round.
    float Delta(float from, float to) const;
    // Route distance of a progress value (wrapped on a loop).
    float DistanceOf(float progress) const;
    // The sample nearest a route distance.
    size_t SampleIndexAt(float distance) const;
    // The sample nearest a point: over the whole route, or the nearest one walking from `around`
    // (at most `window` samples), which follows a moving point cheaply.
    size_t Nearest(const eng::Vec3& point) const;
    size_t NearestAround(const eng::Vec3& point, size_t around, int window) const;
    RouteOffset OffsetAt(const eng::Vec3& point, size_t sample) const;
    // Within the road's edges (plus `margin`) and near its surface.
    bool OnRoad(const RouteOffset& o, size_t sample, float margin) const;
    void AddWaypoint(BasicWaypoint& waypoint, float progress, int lane);
    // The first waypoint of a lane at least `ahead` metres of progress past `progress`.
    BasicWaypoint* WaypointAfter(float progress, float ahead, int lane) const;
    // The lane of a waypoint of this route; the centre lane when it is not one of them.
    int LaneOf(const BasicWaypoint* waypoint) const;
    // Progress of a waypoint of this route; NaN when it is not one of them.
    float ProgressOfWaypoint(const BasicWaypoint* waypoint) const;
    // Progress at a point, found over the whole route (for things placed, not driven, there).
    float ProgressNear(const eng::Vec3& point) const;

private:
    std::unordered_map<const BasicWaypoint*, size_t> waypointIndex_;
};

// A kart's progress along the race's route, its checkpoints, its finish and how it drove:
// reversals (driving backwards along the route) and time spent drifting.
class RouteProgress : public eng::Component {
public:
    eng::Ref<RaceRoute> route;
    eng::Ref<Kart> kart;
    float reverseSpeed = 2.5f;    // backwards along the route faster than this ...
    float reverseSeconds = 0.6f;  // ... for this long counts as one reversal
    float lostMargin = 20;        // this far beyond the route's corridor the kart is not followed
    float rejoinAhead = 40;       // a lost kart is picked up again at most this far ahead

    float progress = 0;       // metres along the route since the start line
    float bestProgress = 0;   // the furthest it has been
    int lastCheckpoint = -1;  // index into route->checkpoints; -1 before the first
    int lap = 1;              // 1..route->laps, from bestProgress: driving back over the line keeps it
    bool tracked = false;     // near the route, its progress followed
    bool finished = false;
    float finishTime = -1;  // race-clock seconds at the finish, -1 before
    int reversals = 0;
    float racingSeconds = 0;  // from its first move to its finish
    float driftSeconds = 0;
    size_t sample = 0;  // the route sample nearest the kart
    RouteOffset offset;
    // Raised when the kart crosses the line into a new lap (not at the start, not at the finish).
    eng::Event<int> lapStarted;

    // Has driven the route up to the finish line and not finished yet.
    bool CanFinish() const;
    // Records the finish (once): true when this call finished the kart.
    bool Finish(float raceClock);
    // Put back at a progress value (a respawn); its checkpoints stay passed.
    void ResetTo(float atProgress);
    float driftFraction() const { return racingSeconds > 0 ? driftSeconds / racingSeconds : 0.0f; }

protected:
    void OnStart() override;
    void OnPhysicsStep() override;

    static constexpr int kStepsPerUpdate = 2;  // physics steps per update of the progress

private:
    void Follow(const eng::Vec3& position);
    void CountReversal(float dt);
    unsigned steps_ = 0;
    float backwardsTime_ = 0;
    bool reversing_ = false;
    bool moved_ = false;
};

}  // namespace Torvane
