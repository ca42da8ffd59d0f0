#pragma once
// A track as data: a centre line through control points (with width, height and banking) and
// what stands along it, placed by distance along the centre line and sideways offset.
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace content {

struct TrackPoint {
    eng::Vec3 position{0.0f};
    float width = 12.0f;  // road width, m
    float bank = 0.0f;    // roll, degrees; positive lowers the right-hand edge
};

struct TrackSpot {
    float at = 0;      // distance along the centre line, m
    float offset = 0;  // sideways from the centre line, m (positive = right)
};

struct RampSpec : TrackSpot {
    float length = 8, width = 6, height = 1.5f;
};
struct BoostPadSpec : TrackSpot {
    float amount = 1, force = 4, delay = 1;
    bool continuous = false;
};
struct ItemBoxSpec : TrackSpot {
    std::vector<float> offsets;  // a row of boxes across the road
    std::string item;            // empty: a random item
    int ammo = 1;
    float cooldown = 2;
};
struct HazardSpec : TrackSpot {
    std::string axis = "Yaw";  // Yaw, Pitch or Roll
    int count = 1;
    float radius = 1.2f;
};
struct PickupSpec : TrackSpot {
    int missile = 0;  // 0, 1 or 2: which of the three missile kinds
};
struct AiKartSpec {
    int vehicle = 1;     // 1-based vehicle number
    bool drift = false;  // drives with the drifting driver
    float offset = 0;    // start lane
    float behind = 4;    // start distance behind the spawn point
    float skill = 1;     // multiplier on the vehicle's top speed
    std::string driver;  // a profile of content/data/drivers.json; empty: "drifter" or "steady" by `drift`
};

// Laps a loop races unless its file says otherwise, and the most one may ask for.
constexpr int kDefaultLoopLaps = 2;
constexpr int kMaxLaps = 9;

struct TrackLayout {
    std::string file;  // where it was read from, for messages
    std::string name;
    bool closed = false;  // a loop: the finish line sits just behind the start
    int laps = 1;         // times round a loop to the finish; an open track is one run
    std::vector<TrackPoint> points;
    float sampleSpacing = 2.0f;
    bool walls = true;
    float wallHeight = 1.6f;
    float shoulder = 3.0f;  // off-road strip beyond each edge, m
    std::string roadSurface = "asphalt";
    std::string shoulderSurface = "grass";
    float spawnAt = 6.0f;
    float finishAt = -1.0f;  // negative: `runOff` before the end; on a loop 4 m before it (behind the start)
    float runOff = 40.0f;    // open tracks: room past the finish line for karts to stop (m)
    float waypointSpacing = 12.0f;
    float waypointRadius = 6.0f;
    // Sideways offsets of the computer drivers' lanes, one waypoint chain each (m, positive = right);
    // a computer kart keeps the lane nearest its start, so the field spreads across the road.
    std::vector<float> laneOffsets{-2.5f, 0.0f, 2.5f};
    float checkpointSpacing = 30.0f;  // m of route between checkpoints (the respawn points)
    // Below this height a kart has left the world; NaN: 10 m under the lowest road.
    float killHeight = std::numeric_limits<float>::quiet_NaN();
    std::vector<RampSpec> ramps;
    std::vector<BoostPadSpec> boostPads;
    std::vector<ItemBoxSpec> itemBoxes;
    std::vector<HazardSpec> hazards;
    std::vector<PickupSpec> pickups;
    std::vector<AiKartSpec> aiKarts;
    // Free-roam arena: a flat square of this size around the route, fenced in. 0: none.
    float arenaSize = 0;
    std::string arenaSurface = "grass";
    int propSeed = 1;
    float propDensity = 0.04f;  // trees, rocks and cones per metre of track edge
};

// Reads and validates a layout; every error names the file, the field and the value.
TrackLayout LoadTrackLayout(const std::string& path);
TrackLayout ParseTrackLayout(const std::string& file, const eng::Json& json);

}  // namespace content
