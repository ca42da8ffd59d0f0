#pragma once
// The "Gameplay" scene: the race controller with all its scene values, one vehicle per garage
// vehicle, the eleven levels and the free-mode arena, items, the input manager, the race screen.
#include <string>
#include <vector>

#include "content/data/GameData.h"
#include "content/data/Surfaces.h"
#include "content/tracks/TrackBuilder.h"
#include "kart/KartPresets.h"
#include "platform/core/Engine.h"

namespace content {

constexpr int kLevelCount = 11;
// The items a track's item box may name; the first is the boost, the rest the three missiles.
constexpr const char* kItemNames[] = {"Boost", "Homing", "Bouncer", "Rocket"};

// Everything the race reads from content/, loaded and checked once per process.
struct RaceData {
    std::vector<VehicleInfo> vehicles;
    std::vector<AnimalInfo> animals;
    std::vector<Torvane::KartPresetSet> presets;  // one per vehicle
    SurfaceTable surfaces;
    std::vector<TrackLayout> layouts;  // [0] the free-mode arena, [1..11] the levels
    // Built on first use; index as layouts.
    const TrackGeometry& Geometry(size_t index) const;

private:
    mutable std::vector<std::unique_ptr<TrackGeometry>> geometry_;
};

// Throws eng::DataError naming the file, the field and the value on any bad data file.
const RaceData& LoadRaceData();

struct RaceSceneOptions {
    bool autopilot = false;    // the player's kart drives itself
    bool presentation = true;  // camera effects, sounds and tire marks (off for fast simulation)
    int computerKarts = -1;    // benchmarks: this many computer karts instead of the level's own
};

void RegisterRaceScene(eng::Engine& engine, const RaceSceneOptions& options = {});

}  // namespace content
