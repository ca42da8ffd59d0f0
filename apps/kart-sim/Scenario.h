#pragma once
// `kart-sim scenario FILE.json`: a scripted kart physics run with a JSON-lines trace.
// The whole file is read and checked before anything is simulated.
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "content/data/GameData.h"
#include "kart/BoostPad.h"
#include "kart/GroundSurfacePreset.h"
#include "kart/Hazard.h"
#include "kart/KartPresets.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace kartsim {

struct BoxSetup {
    eng::Vec3 center{0.0f}, size{1.0f}, rotation{0.0f};
    int layer = 0;
    bool wall = false;
    bool trigger = false;
    std::shared_ptr<Torvane::GroundSurfacePreset> surface;
    eng::Json boostPad;  // checked BoostPad fields, or null
    eng::Json hazard;    // checked Hazard fields, or null
    bool kinematic = false;
    eng::Vec3 velocity{0.0f}, angularVelocity{0.0f};
    std::shared_ptr<eng::PhysicsMaterial> material;
};

struct KartSetup {
    std::string name;
    eng::Vec3 position{0.0f};
    float yaw = 0;
    eng::Json set = eng::Json::object();  // checked Kart fields, applied before creation
    Torvane::KartPresetSet presets;       // loaded before `set`
    bool hasPreset = false;
    // A game vehicle, built as the race builds it; its own presets go in before `presets`.
    std::optional<content::VehicleInfo> vehicle;
    Torvane::KartPresetSet vehiclePresets;
};

struct Call {
    enum class Op { None, SpinOut, AddBoost, CancelDrift, EmptyBoostReserve, EndDriftBoost } op = Op::None;
    Torvane::Kart::SpinAxis axis = Torvane::Kart::SpinAxis::Yaw;
    int count = 1;
    float amount = 0, push = 0;
    int argCount = 0;
};

// The kart events a script entry may wait for ("after").
inline constexpr const char* kKartEvents[] = {"jumpEvent",      "landEvent",      "boostStartEvent",
                                              "boostFailEvent", "collisionEvent", "spinOutEvent"};

struct ScriptEntry {
    double t = 0;
    // When set, `t` counts from the kart's first event of this name (the moment it touches a wall,
    // say), and the entry waits for it.
    std::string after;
    int kart = 0;
    std::optional<float> accel, brake, steer;
    std::optional<bool> drift, boost;
    eng::Json set = eng::Json::object();
    Call call;
};

struct Scenario {
    std::string file;
    double physicsRate = 50, frameRate = 60, duration = 0;
    uint64_t seed = 1;
    std::vector<BoxSetup> world;
    std::vector<KartSetup> karts;
    std::vector<ScriptEntry> script;  // sorted by time, file order kept for equal times
    std::vector<std::string> recordFields;
    int recordEvery = 1;
};

// Field tables of the scene components a world box can carry.
std::span<const Torvane::FieldEntry<Torvane::BoostPad>> BoostPadFields();
std::span<const Torvane::FieldEntry<Torvane::Hazard>> HazardFields();

// Throws eng::DataError "FILE: path.to.key: what is wrong". A non-empty `vehicle` replaces the
// vehicle of every kart entry (to run one sample with each of the game's vehicles).
Scenario LoadScenario(const std::string& path, const std::string& vehicle = "");
// The same from a parsed document; `path` names it in errors and anchors relative preset paths.
Scenario ParseScenario(const std::string& path, const eng::Json& doc);

// Record fields that are not Kart fields: the rigid body's motion and the visible model's pose.
bool IsTraceField(const std::string& name);
// Runs the scenario and writes the trace to `out`.
void RunScenario(const Scenario& scenario, std::ostream& out);

}  // namespace kartsim
