#pragma once
// Builds a track's objects from its geometry: road, shoulders and walls with their colliders and
// surfaces, ramps, boost pads, item boxes, hazards, missile pick-ups, coins, the waypoint route,
// the finish and the computer karts.
#include <memory>
#include <string>
#include <vector>

#include "content/data/Difficulties.h"
#include "content/data/DriverProfiles.h"
#include "content/data/GameData.h"
#include "content/data/RacingMoves.h"
#include "content/data/Rivals.h"
#include "content/data/Surfaces.h"
#include "content/tracks/TrackBuilder.h"
#include "kart/KartPresets.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace Torvane {
class BasicWaypoint;
class RaceRoute;
}  // namespace Torvane

namespace content {

struct TrackPalette {
    eng::Color road{0.3f, 0.3f, 0.33f};
    eng::Color grass{0.28f, 0.56f, 0.22f};
    eng::Color sky{0.45f, 0.7f, 0.95f};
    eng::Color fog{0.7f, 0.82f, 0.95f};
    eng::Color trees{0.18f, 0.5f, 0.18f};
    eng::Color paint{1, 1, 1};  // multiplies the painted surfaces: kerbs, walls, the fence
};
// Environment 1 is a sunny day, any other the dusk look.
TrackPalette PaletteFor(int environment);

struct BuiltTrack {
    eng::SceneObject* root = nullptr;
    eng::Transform* spawnPoint = nullptr;
    eng::SceneObject* finish = nullptr;
    Torvane::BasicWaypoint* firstWaypoint = nullptr;  // of the centre lane
    std::vector<Torvane::BasicWaypoint*> laneStarts;  // the first waypoint of each lane
    Torvane::RaceRoute* route = nullptr;
    std::vector<eng::SceneObject*> aiKarts;
};

struct TrackContentInputs {
    const TrackLayout* layout = nullptr;
    const TrackGeometry* geometry = nullptr;
    const SurfaceTable* surfaces = nullptr;
    const std::vector<VehicleInfo>* vehicles = nullptr;
    const std::vector<AnimalInfo>* animals = nullptr;
    const std::vector<Torvane::KartPresetSet>* presets = nullptr;  // one per vehicle
    const DriverProfiles* drivers = nullptr;
    const DifficultyTuning* difficulty = nullptr;    // none: the computer karts race as the track sets them
    const RacingMovesTuning* moves = nullptr;        // none: no start boost or slipstream
    const std::vector<RivalInfo>* rivals = nullptr;  // none: the computer karts go by number
    bool presentation = true;                        // what only shows (the slipstream's air lines)
    TrackPalette palette;
    bool props = true;
    // A level by the water: its shoulders are wet ground and splash instead of raising dust (only
    // drawn: the grip and speed stay the shoulder surface's).
    bool wetShoulders = false;
};

BuiltTrack BuildTrackContent(eng::Engine& engine, eng::SceneObject& root, const TrackContentInputs& in);

// The physics material of the track's walls and fences: without friction, so a kart that touches
// one slides along it instead of being held there; the braking against a wall is the kart's own
// (KartWallsPreset). The scenario runner gives its walls the same.
std::shared_ptr<eng::PhysicsMaterial> WallMaterial();

// The profile of a computer kart's driver; throws eng::DataError naming `field` when it has none.
const DriverProfile& FindDriver(const DriverProfiles& drivers, const AiKartSpec& ai,
                                const std::string& field);

// Route progress, respawning and waypoint skipping for a kart of this race (every kart has them;
// the skipping only acts on a waypoint driver). Add it before the kart's driver.
void AddRouteKeeping(eng::SceneObject& kart, Torvane::RaceRoute& route);

}  // namespace content
