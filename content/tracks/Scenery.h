#pragma once
// The world beyond a track's walls, placed by a seeded generator from the centre line: rolling
// ground out to the horizon, hills or a skyline round it, lakes in the low ground where the theme
// has water, props at varied scale and turn, grandstands and banners by the start. Nothing is
// placed on or over the road, and nothing here collides: it is looked at, never driven on.
#include <cstdint>
#include <string>
#include <vector>

#include "content/data/Themes.h"
#include "content/tracks/TrackBuilder.h"
#include "platform/core/Engine.h"

namespace content {

// Where the track lies, for asking how far a point is from any of its stretches.
class TrackCorridor {
public:
    // `margin`: from each side of the road to the outside of its walls (or of the free-roam arena).
    TrackCorridor(const TrackGeometry& g, float margin);
    // Metres from the point to the outside of the nearest stretch's corridor, ignoring height
    // (negative inside it), up to `far`; and the height of that stretch's road, carried out flat
    // (banking included) to the point.
    float Clearance(const eng::Vec3& p, float far, float* height = nullptr) const;
    // Inside some stretch's corridor: the lowest such road's height there (a road under a bridge
    // is seen, the bridge's ground is not). False outside every corridor.
    bool LowestRoad(const eng::Vec3& p, float* height) const;

private:
    template <class Visit>
    void ForNear(const eng::Vec3& p, float far, Visit visit) const;
    static constexpr float kCell = 24;
    const TrackGeometry& g_;
    float margin_;
    std::vector<std::vector<uint32_t>> cells_;
    int cols_ = 0, rows_ = 0;
    float x0_ = 0, z0_ = 0;
};

struct SceneryPlan {
    struct Placed {
        std::string kind;
        int variant = 0;
        eng::Vec3 position{0.0f};
        float yaw = 0;  // degrees
        float scale = 1;
    };
    std::vector<Placed> props;
    std::vector<Placed> banners;
    struct Stand {
        Pose pose;
        float length = 30;
    };
    std::vector<Stand> stands;
    MeshData ground;   // vertex colours over the theme's ground texture
    MeshData horizon;  // the far ring
    bool water = false;
    float waterLevel = 0;
    eng::Vec3 extentMin{0.0f}, extentMax{0.0f};  // the ground's extent
    std::vector<float> gridX, gridZ;             // the ground's grid lines
    // The height of the drawn ground under a point (within the extent).
    float GroundAt(float x, float z) const;
};

// `density` scales the theme's prop count (the quality setting: 1 at high).
SceneryPlan PlanScenery(const TrackLayout& layout, const TrackGeometry& g, const Theme& theme, float density);
// The plan's objects under `parent`, static, merged by the renderer, lit by `light` once as they
// are built (the scenery never moves and its sun stands still, so it is drawn unlit: the cheapest
// way there is to draw).
// `propShadows`: the props cast shadows too (a cost only the highest quality pays).
void BuildScenery(eng::Engine& e, eng::Transform& parent, const SceneryPlan& plan, const Theme& theme,
                  const ThemeLight& light, bool propShadows);

}  // namespace content
