#pragma once
// The race's data files: vehicles, animals, their tuning presets, computer drivers, surfaces and
// the track layouts,
// loaded and checked once per process.
#include <memory>
#include <string>
#include <vector>

#include "content/data/Difficulties.h"
#include "content/data/DriverProfiles.h"
#include "content/data/GameData.h"
#include "content/data/ModeData.h"
#include "content/data/RacingMoves.h"
#include "content/data/Rivals.h"
#include "content/data/Surfaces.h"
#include "content/data/Themes.h"
#include "content/tracks/TrackBuilder.h"
#include "flow/RaceRules.h"
#include "kart/KartPresets.h"

namespace content {

constexpr int kLevelCount = kRaceRules.levelCount;
// The items a track's item box may name; the first is the boost, the rest the three missiles.
constexpr const char* kItemNames[] = {"Boost", "Homing", "Bouncer", "Rocket"};

// Everything the race reads from content/, loaded and checked once per process.
struct RaceData {
    std::vector<VehicleInfo> vehicles;
    std::vector<AnimalInfo> animals;
    std::vector<Torvane::KartPresetSet> presets;  // one per vehicle
    DriverProfiles drivers;                       // the computer drivers' profiles
    DifficultyTable difficulties;                 // what each difficulty does to them
    RacingMovesTuning moves;                      // the start boost and the slipstream
    std::vector<RivalInfo> rivals;                // who drives the computer karts
    SurfaceTable surfaces;
    std::vector<TrackLayout> layouts;  // [0] the free-mode arena, [1..11] the levels
    // The fastest vehicle's top speed with every speed upgrade and its boost on (m/s): no kart of
    // the game goes faster for long, so a finish quicker than the route at it was not driven.
    float FastestBoostedSpeed() const;
    // Hundredths no finish on layouts[index] can beat (best_times::Race::fastest).
    int32_t FastestFinish(size_t index) const;
    ThemeTable themes;  // every layout has one
    cups::Catalog cups;
    daily::Catalog daily;
    // Built on first use; index as layouts.
    const TrackGeometry& Geometry(size_t index) const;

private:
    mutable std::vector<std::unique_ptr<TrackGeometry>> geometry_;
};

// Throws eng::DataError naming the file, the field and the value on any bad data file.
const RaceData& LoadRaceData();
// The layout file of a level, 1 to kLevelCount; 0 is the free-mode arena.
std::string TrackLayoutPath(int level);

}  // namespace content
