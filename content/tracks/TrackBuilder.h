#pragma once
// Turns a TrackLayout into geometry: road, kerb, shoulder and wall meshes, ramp wedges, the poses of
// everything placed along the track, the waypoint route, the spawn and the finish.
#include <vector>

#include "content/tracks/TrackLayout.h"

namespace content {

struct MeshData {
    std::vector<eng::Vec3> vertices;
    std::vector<eng::Vec3> normals;
    std::vector<eng::Vec2> uvs;
    std::vector<eng::Color> colors;
    std::vector<uint32_t> indices;  // triangles; face normal = cross(b - a, c - a)
    size_t triangleCount() const { return indices.size() / 3; }
    void Append(const MeshData& other);
};

// Splits a mesh into pieces by the grid cell (in x and z) of each triangle's centre, so that
// queries and culling only meet the pieces near them.
std::vector<MeshData> SplitByCells(const MeshData& mesh, float cellSize);

struct Pose {
    eng::Vec3 position{0.0f};
    eng::Quat rotation{1, 0, 0, 0};
};

// One sample of the centre line: a right-handed-cross frame (right = cross(up, forward)).
struct TrackSample {
    eng::Vec3 center{0.0f};
    eng::Vec3 forward{0, 0, 1};
    eng::Vec3 right{1, 0, 0};
    eng::Vec3 up{0, 1, 0};
    float width = 12;
    float distance = 0;
};

struct PlacedRamp {
    Pose pose;
    RampSpec layout;  // as the layout gives it
    MeshData mesh;    // in world space
};

struct TrackGeometry {
    std::vector<TrackSample> samples;
    float length = 0;
    bool closed = false;
    MeshData road, shoulders, walls;
    MeshData curbs;         // painted strips at each road edge, driven on like the road
    MeshData arena, fence;  // the free-roam ground and the fence round it, when the layout has one
    std::vector<PlacedRamp> ramps;
    Pose spawn, finish;
    float finishWidth = 12;
    std::vector<eng::Vec3> waypoints;
    std::vector<float> waypointDistances;  // along the centre line, as `waypoints`
    float spawnDistance = 0, finishDistance = 0;
    float curb = 0.8f;               // width of each kerb (m)
    float edge = 0;                  // from the road's edge to the walls (curb and shoulder)
    std::vector<float> checkpoints;  // metres driven from the spawn line, in order, before the finish
    float killHeight = -50;
    eng::Vec3 boundsMin{0.0f}, boundsMax{0.0f};

    // Frame at a distance along the centre line (wrapped on loops, clamped otherwise).
    TrackSample SampleAt(float distance) const;
    // A pose on the road surface at distance `at`, `offset` to the right, facing along the track.
    Pose PoseAt(float at, float offset, float lift = 0) const;
    // A kart's place on the grid: PoseAt, raised onto a ramp that stands there (a kart set at road
    // height inside one stayed wedged in it for the whole race).
    Pose GridPoseAt(float at, float offset, float lift) const;
};

// The centre line through the layout's control points as the road follows it, before it is
// resampled (48 points a span).
struct DensePoint {
    eng::Vec3 p;
    float width, bank;
};
std::vector<DensePoint> Densify(const TrackLayout& layout);
// How far a race on the layout is driven, start line to finish (every lap of a loop), a little
// short rather than long: the least any finish can have driven.
float RaceDistance(const TrackLayout& layout);

TrackGeometry BuildTrackGeometry(const TrackLayout& layout);

}  // namespace content
