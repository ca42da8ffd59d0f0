// Reading and checking a scenario file. Every error names the file, the key path and the problem.
#include <algorithm>
#include <filesystem>

#include "Scenario.h"
#include "content/data/GameData.h"
#include "kart/KartFields.h"
#include "kart/KartTuning.h"

namespace kartsim {

using eng::Json;
using Torvane::FieldEntry;
using Torvane::FieldError;
using Torvane::ReadValue;

// Turns a scenario document into a Scenario, throwing eng::DataError at the first thing it cannot
// accept. LoadScenario reads the JSON and may overwrite the karts' vehicles, then hands it to
// ParseScenario, which checks rates, duration and sizes before it builds boxes, karts, script
// entries and record fields, in that order. Karts have to come before the script, because a script
// entry is stored with the index of its kart. The Read helpers share one Reader, which carries the
// file name and turns field errors into messages with a full key path. Vehicles come from a garage
// loaded once and shared by later scenarios.
std::span<const FieldEntry<Torvane::BoostPad>> BoostPadFields() {
    using Torvane::BoostPad;
    // Static because the returned span only points at the array; a plain local would be gone by
    // the time a caller walked it. The other field tables here are static for the same reason.
    static const FieldEntry<BoostPad> table[] = {
        TORVANE_FIELD_ENTRY(BoostPad, boostAmount) TORVANE_FIELD_ENTRY(BoostPad, boostForce)
            TORVANE_FIELD_ENTRY(BoostPad, delayInterval) TORVANE_FIELD_ENTRY(BoostPad, continuous)};
    return table;
}

std::span<const FieldEntry<Torvane::Hazard>> HazardFields() {
    using Torvane::Hazard;
    static const FieldEntry<Hazard> table[] = {TORVANE_FIELD_ENTRY(Hazard, spinAxis)
                                                   TORVANE_FIELD_ENTRY(Hazard, spinCount)};
    return table;
}

namespace {

// Unlike the boost pad and hazard tables, this one and MaterialFields are used to fill the object
// the box keeps, not only to check the JSON.
std::span<const FieldEntry<Torvane::GroundSurfacePreset>> SurfaceFields() {
    using Torvane::GroundSurfacePreset;
    static const FieldEntry<GroundSurfacePreset> table[] = {
        TORVANE_FIELD_ENTRY(GroundSurfacePreset, friction) TORVANE_FIELD_ENTRY(
            GroundSurfacePreset, useColliderFriction) TORVANE_FIELD_ENTRY(GroundSurfacePreset, speed)
            TORVANE_FIELD_ENTRY(GroundSurfacePreset, alwaysSlide)};
    return table;
}

std::span<const FieldEntry<eng::PhysicsMaterial>> MaterialFields() {
    using eng::PhysicsMaterial;
    static const FieldEntry<PhysicsMaterial> table[] = {TORVANE_FIELD_ENTRY(
        PhysicsMaterial, dynamicFriction) TORVANE_FIELD_ENTRY(PhysicsMaterial, staticFriction)
                                                            TORVANE_FIELD_ENTRY(PhysicsMaterial, bounciness)};
    return table;
}

// Walks a document keeping the key path for error messages.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Never returns, so callers can use a value right after the test that guards it. In a file
    // a.json, Fail("karts[0].name", "missing") throws "a.json: karts[0].name: missing"; an empty
    // path stands for the document itself.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw eng::DataError(file_ + ": " + (path.empty() ? "(top level)" : path) + ": " + what);
    }
    // An empty parent adds no dot, so Join("", "seed") is "seed" while Join("world[2]", "box") is
    // "world[2].box".
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string Index(const std::string& path, size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

    // Refusing unknown keys makes a misspelt optional key an error instead of a silently kept
    // default. Required keys are not checked here; the callers test for those themselves.
    void RequireObject(const Json& j, const std::string& path,
                       std::initializer_list<const char*> keys) const {
        if (!j.is_object()) Fail(path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
                Fail(Join(path, it.key()), "unknown key");
    }
    // Hands back the same array, not a copy, so the result is usable only as long as the document
    // behind it.
    const Json& RequireArray(const Json& j, const std::string& path) const {
        if (!j.is_array()) Fail(path, "expected an array");
        return j;
    }
    template <class T>
    T Value(const Json& j, const std::string& path) const {
        T v{};
        try {
            ReadValue(j, v);
        } catch (const FieldError& e) {
            // The inner path is appended as it is, without a dot, so a path thrown by ReadValue
            // has to bring its own separator. Fields below joins with a dot instead.
            Fail(e.path.empty() ? path : path + e.path, e.what());
        }
        return v;
    }
    // A value within the tuning range of `field`, as the same number in a preset or a track must be.
    template <class T>
    T Ranged(const Json& j, const std::string& path, std::string_view field) const {
        // Read outside the try: a value of the wrong type has already left Value as a DataError
        // with its path, and the catch below deals with the range check alone.
        const T v = Value<T>(j, path);
        try {
            Torvane::CheckTuningRange(field, v);
        } catch (const FieldError& e) {
            Fail(path, e.what());
        }
        return v;
    }
    // The value passes through a float, so it keeps only float precision although the result is a
    // double: 0.1 comes back as about 0.1000000015. The lower bound itself is allowed.
    double Number(const Json& j, const std::string& path, double min) const {
        const float v = Value<float>(j, path);
        if (v < min) Fail(path, "must be at least " + Json(min).dump());
        return v;
    }
    // Checks fields against a table by reading them into a scratch object.
    template <class Obj>
    void Fields(std::span<const FieldEntry<Obj>> table, const Json& j, Obj& scratch,
                const std::string& path) const {
        try {
            Torvane::ReadFields(table, j, scratch);
        } catch (const FieldError& e) {
            // An error without an inner path concerns the object as a whole and is reported at the
            // object's own path; otherwise the field is named too, as in
            // "world[0].surface.friction".
            Fail(e.path.empty() ? path : Join(path, e.path), e.what());
        }
    }

private:
    std::string file_;
};

// Only "box" is required; whatever else is left out keeps the default from BoxSetup, with null
// pointers or null JSON for the parts the box does not have.
BoxSetup ReadBox(const Reader& r, const Json& j, const std::string& path) {
    r.RequireObject(
        j, path,
        {"box", "layer", "wall", "surface", "trigger", "boostPad", "hazard", "kinematic", "material"});
    BoxSetup b;
    if (!j.contains("box")) r.Fail(Reader::Join(path, "box"), "missing");
    const std::string bp = Reader::Join(path, "box");
    const Json& box = j["box"];
    r.RequireObject(box, bp, {"center", "size", "rotation"});
    if (box.contains("center")) b.center = r.Value<eng::Vec3>(box["center"], Reader::Join(bp, "center"));
    if (box.contains("size")) b.size = r.Value<eng::Vec3>(box["size"], Reader::Join(bp, "size"));
    if (box.contains("rotation"))
        b.rotation = r.Value<eng::Vec3>(box["rotation"], Reader::Join(bp, "rotation"));
    // Tested on the final value, whether it was given or is the default of 1 on each axis. One
    // zero or negative axis is enough to refuse the box.
    if (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0)
        r.Fail(Reader::Join(bp, "size"), "every size must be positive");
    if (j.contains("layer")) {
        b.layer = r.Value<int>(j["layer"], Reader::Join(path, "layer"));
        if (b.layer < 0 || b.layer > 31) r.Fail(Reader::Join(path, "layer"), "layers are 0 to 31");
    }
    if (j.contains("wall")) b.wall = r.Value<bool>(j["wall"], Reader::Join(path, "wall"));
    if (j.contains("trigger")) b.trigger = r.Value<bool>(j["trigger"], Reader::Join(path, "trigger"));
    if (j.contains("surface")) {
        // Each box gets a preset of its own, even when two boxes spell out the same numbers.
        // Fields reads straight into it, so keys left out keep the preset's defaults.
        b.surface = std::make_shared<Torvane::GroundSurfacePreset>();
        r.Fields(SurfaceFields(), j["surface"], *b.surface, Reader::Join(path, "surface"));
    }
    if (j.contains("boostPad")) {
        // The scratch pad exists only to have the fields checked and is dropped afterwards. The
        // box keeps the JSON, so fields the file left out are still absent there. The hazard below
        // works the same way.
        Torvane::BoostPad scratch;
        r.Fields(BoostPadFields(), j["boostPad"], scratch, Reader::Join(path, "boostPad"));
        b.boostPad = j["boostPad"];
    }
    if (j.contains("hazard")) {
        Torvane::Hazard scratch;
        r.Fields(HazardFields(), j["hazard"], scratch, Reader::Join(path, "hazard"));
        b.hazard = j["hazard"];
    }
    if (j.contains("kinematic")) {
        const std::string kp = Reader::Join(path, "kinematic");
        const Json& k = j["kinematic"];
        r.RequireObject(k, kp, {"velocity", "angularVelocity"});
        // The key's presence is what counts: "kinematic": {} gives a kinematic box with both
        // velocities at zero.
        b.kinematic = true;
        if (k.contains("velocity"))
            b.velocity = r.Value<eng::Vec3>(k["velocity"], Reader::Join(kp, "velocity"));
        if (k.contains("angularVelocity"))
            b.angularVelocity = r.Value<eng::Vec3>(k["angularVelocity"], Reader::Join(kp, "angularVelocity"));
    }
    if (j.contains("material")) {
        b.material = std::make_shared<eng::PhysicsMaterial>();
        r.Fields(MaterialFields(), j["material"], *b.material, Reader::Join(path, "material"));
    }
    return b;
}

// A preset named by a scenario: relative to the scenario file, inside its folder or the content folder.
std::string ResolveNear(const std::string& scenarioFile, const std::string& path, const std::string& field) {
    namespace fs = std::filesystem;
    // A bare file name has no parent path, so "a.json" would give an empty folder; "." stands in
    // for it. "runs/a.json" gives "runs".
    std::string folder = fs::path(scenarioFile).parent_path().string();
    if (folder.empty()) folder = ".";
    return eng::ResolveDataFile(path, folder, {folder, content::ContentDir()}, scenarioFile, field);
}

// The game's vehicle list and tuning files, read as the race reads them.
struct Garage {
    std::vector<content::VehicleInfo> vehicles;
    // Runs parallel to vehicles: presets[i] belongs to vehicles[i]. A vehicle without a preset
    // file still gets an empty set, since skipping it would shift every later vehicle onto the
    // wrong presets.
    std::vector<Torvane::KartPresetSet> presets;
};

const Garage& LoadGarage() {
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid and a scenario that names no vehicle never reads these files. If loading throws, the
    // static stays uninitialised and the next call tries again.
    static const Garage garage = [] {
        Garage g;
        const std::string dir = content::DataDir();
        g.vehicles = content::LoadVehicles(dir + "/vehicles.json");
        for (size_t i = 0; i < g.vehicles.size(); ++i) {
            const content::VehicleInfo& v = g.vehicles[i];
            // Inside the content folder only, as the race reads it.
            g.presets.push_back(v.presets.empty()
                                    ? Torvane::KartPresetSet{}
                                    : Torvane::ReadKartPresetFile(eng::ResolveDataFile(
                                          v.presets, dir, {content::ContentDir()}, dir + "/vehicles.json",
                                          "vehicles[" + std::to_string(i) + "].presets")));
        }
        return g;
    }();
    return garage;
}

// Finds the vehicle by exact name and copies it, with the presets at the same index, into the kart
// setup. Failing to load the garage is reported at the scenario's vehicle key, with the original
// message behind it.
void ReadVehicle(const Reader& r, const Json& j, const std::string& path, KartSetup& k) {
    const std::string name = r.Value<std::string>(j, path);
    const Garage* garage = nullptr;
    try {
        garage = &LoadGarage();
    } catch (const eng::DataError& e) {
        r.Fail(path, std::string("the game's vehicles could not be read: ") + e.what());
    }
    // Grows while the search passes over other names, so it holds the whole list exactly when
    // nothing matched, which is the only case that prints it.
    std::string known;
    for (size_t i = 0; i < garage->vehicles.size(); ++i) {
        if (garage->vehicles[i].name == name) {
            k.vehicle = garage->vehicles[i];
            k.vehiclePresets = garage->presets[i];
            return;
        }
        known += (i ? ", " : "") + garage->vehicles[i].name;
    }
    r.Fail(path, "unknown vehicle \"" + name + "\" (" + known + ")");
}

// Preset, vehicle and "set" go into separate fields of KartSetup, so the order of the keys in the
// file makes no difference. Whether the name is unique is checked by ParseScenario, which can see
// the other karts.
KartSetup ReadKart(const Reader& r, const Json& j, const std::string& path, const std::string& file) {
    r.RequireObject(j, path, {"name", "position", "yaw", "set", "preset", "vehicle"});
    KartSetup k;
    if (!j.contains("name")) r.Fail(Reader::Join(path, "name"), "missing");
    k.name = r.Value<std::string>(j["name"], Reader::Join(path, "name"));
    if (k.name.empty()) r.Fail(Reader::Join(path, "name"), "must not be empty");
    if (j.contains("position"))
        k.position = r.Value<eng::Vec3>(j["position"], Reader::Join(path, "position"));
    if (j.contains("yaw")) k.yaw = r.Value<float>(j["yaw"], Reader::Join(path, "yaw"));
    if (j.contains("preset")) {
        // Resolved outside the try because ResolveNear is already given the scenario file and the
        // key for its errors. Only errors from reading the preset file itself are wrapped with the
        // key path below.
        const std::string presetFile =
            ResolveNear(file, r.Value<std::string>(j["preset"], Reader::Join(path, "preset")),
                        Reader::Join(path, "preset"));
        try {
            k.presets = Torvane::ReadKartPresetFile(presetFile);
        } catch (const eng::DataError& e) {
            r.Fail(Reader::Join(path, "preset"), e.what());
        }
        k.hasPreset = true;
    }
    if (j.contains("vehicle")) ReadVehicle(r, j["vehicle"], Reader::Join(path, "vehicle"), k);
    if (j.contains("set")) {
        // The check uses a freshly made kart, not one with the presets loaded. The JSON is kept so
        // that it can be applied to the real kart later.
        Torvane::Kart scratch;
        r.Fields(Torvane::KartFields(), j["set"], scratch, Reader::Join(path, "set"));
        k.set = j["set"];
    }
    return k;
}

// Expects "call" to be present, which ReadScriptEntry tests first. It takes the whole script entry
// because "args" sits beside "call", not inside it; missing args count as an empty array.
Call ReadCall(const Reader& r, const Json& j, const std::string& path) {
    Call c;
    const std::string name = r.Value<std::string>(j["call"], Reader::Join(path, "call"));
    const std::string ap = Reader::Join(path, "args");
    Json args = j.contains("args") ? j["args"] : Json::array();
    r.RequireArray(args, ap);
    // Keeps how many arguments were written, so one that was left out can be told from one that
    // equals the default, such as a SpinOut count of 1.
    c.argCount = static_cast<int>(args.size());
    auto wantArgs = [&](size_t lo, size_t hi) {
        if (args.size() < lo || args.size() > hi)
            r.Fail(ap,
                   name + " takes " +
                       (lo == hi ? std::to_string(lo) : std::to_string(lo) + " or " + std::to_string(hi)) +
                       " arguments, got " + std::to_string(args.size()));
    };
    if (name == "SpinOut") {
        c.op = Call::Op::SpinOut;
        wantArgs(0, 2);
        if (args.size() > 0) c.axis = r.Value<Torvane::Kart::SpinAxis>(args[0], Reader::Index(ap, 0));
        // A count of 2^31 spun the kart for the rest of the run, a negative one never.
        if (args.size() > 1) c.count = r.Ranged<int>(args[1], Reader::Index(ap, 1), "spinCount");
    } else if (name == "AddBoost") {
        c.op = Call::Op::AddBoost;
        // Has to run before the arguments are read: the minimum of one is what lets args[0] be
        // used below without a test.
        wantArgs(1, 2);
        c.amount = r.Ranged<float>(args[0], Reader::Index(ap, 0), "boostAmount");
        if (args.size() > 1) c.push = r.Ranged<float>(args[1], Reader::Index(ap, 1), "boostForce");
    } else if (name == "CancelDrift" || name == "EmptyBoostReserve" || name == "EndDriftBoost") {
        // The last arm is taken without a test, relying on the condition above. A name added there
        // needs its own arm here, or it would run as EndDriftBoost.
        c.op = name == "CancelDrift"         ? Call::Op::CancelDrift
               : name == "EmptyBoostReserve" ? Call::Op::EmptyBoostReserve
                                             : Call::Op::EndDriftBoost;
        wantArgs(0, 0);
    } else {
        r.Fail(Reader::Join(path, "call"),
               "unknown operation \"" + name +
                   "\" (SpinOut, AddBoost, CancelDrift, EmptyBoostReserve, EndDriftBoost)");
    }
    return c;
}

// Needs s.karts to be complete, since kart names are looked up in it. Inputs the entry does not
// mention stay unset, which is different from 0 or false.
ScriptEntry ReadScriptEntry(const Reader& r, const Json& j, const std::string& path, const Scenario& s) {
    r.RequireObject(
        j, path, {"t", "after", "kart", "accel", "brake", "steer", "drift", "boost", "set", "call", "args"});
    ScriptEntry e;
    if (!j.contains("t")) r.Fail(Reader::Join(path, "t"), "missing");
    e.t = r.Number(j["t"], Reader::Join(path, "t"), 0);
    if (j.contains("after")) {
        const std::string ap = Reader::Join(path, "after");
        e.after = r.Value<std::string>(j["after"], ap);
        // The error text below spells the event names out by hand, so it has to change together
        // with kKartEvents.
        if (std::find_if(std::begin(kKartEvents), std::end(kKartEvents),
                         [&](const char* n) { return e.after == n; }) == std::end(kKartEvents))
            r.Fail(ap, "no kart event \"" + e.after +
                           "\" (jumpEvent, landEvent, boostStartEvent, boostFailEvent, collisionEvent, "
                           "spinOutEvent)");
    }
    const std::string kp = Reader::Join(path, "kart");
    if (j.contains("kart")) {
        const std::string name = r.Value<std::string>(j["kart"], kp);
        auto it =
            std::find_if(s.karts.begin(), s.karts.end(), [&](const KartSetup& k) { return k.name == name; });
        if (it == s.karts.end()) r.Fail(kp, "no kart named \"" + name + "\"");
        // Stored as an index, which stays right because ParseScenario adds no karts once it has
        // begun on the script.
        e.kart = static_cast<int>(it - s.karts.begin());
    } else if (s.karts.size() != 1) {
        // With exactly one kart the key may be left out and index 0 stands. With no karts this
        // fails as well, so an accepted entry always refers to an existing kart.
        r.Fail(kp, "missing (needed when there is more than one kart)");
    }
    if (j.contains("accel")) e.accel = r.Value<float>(j["accel"], Reader::Join(path, "accel"));
    if (j.contains("brake")) e.brake = r.Value<float>(j["brake"], Reader::Join(path, "brake"));
    if (j.contains("steer")) e.steer = r.Value<float>(j["steer"], Reader::Join(path, "steer"));
    if (j.contains("drift")) e.drift = r.Value<bool>(j["drift"], Reader::Join(path, "drift"));
    if (j.contains("boost")) e.boost = r.Value<bool>(j["boost"], Reader::Join(path, "boost"));
    if (j.contains("set")) {
        Torvane::Kart scratch;
        r.Fields(Torvane::KartFields(), j["set"], scratch, Reader::Join(path, "set"));
        e.set = j["set"];
    }
    if (j.contains("call")) {
        e.call = ReadCall(r, j, path);
    } else if (j.contains("args")) {
        // Refused instead of ignored, because arguments without an operation would have no effect.
        r.Fail(Reader::Join(path, "args"), "given without \"call\"");
    }
    return e;
}

}  // namespace

// These names are accepted for recording in addition to those FindKartField knows. The comparison
// is exact, including case.
bool IsTraceField(const std::string& name) {
    for (const char* f :
         {"position", "velocity", "visualPitch", "visualRoll", "rideHeight", "wheelClearance"})
        if (name == f) return true;
    return false;
}

Scenario LoadScenario(const std::string& path, const std::string& vehicle) {
    Json doc = eng::ReadJsonFile(path);
    // The vehicle is written into the document before it is checked, so a bad name is reported
    // like one from the file, at "karts[0].vehicle". Karts without a vehicle get one too. Anything
    // of the wrong shape is left alone for ParseScenario to report.
    if (!vehicle.empty() && doc.is_object() && doc.contains("karts") && doc["karts"].is_array())
        for (Json& k : doc["karts"])
            if (k.is_object()) k["vehicle"] = vehicle;
    return ParseScenario(path, doc);
}

Scenario ParseScenario(const std::string& path, const Json& doc) {
    Reader r(path);
    // "description" is accepted so that a file can explain itself; its value is never read.
    r.RequireObject(doc, "",
                    {"physicsRate", "frameRate", "duration", "seed", "world", "karts", "script", "record",
                     "description"});
    Scenario s;
    s.file = path;
    // Rates beyond a few thousand per second only turn a typo into a run that never ends.
    constexpr double kMostPerSecond = 5000;
    if (doc.contains("physicsRate")) s.physicsRate = r.Number(doc["physicsRate"], "physicsRate", 1);
    if (s.physicsRate > kMostPerSecond) r.Fail("physicsRate", "at most 5000 steps per second");
    if (doc.contains("frameRate")) s.frameRate = r.Number(doc["frameRate"], "frameRate", 1);
    if (s.frameRate > kMostPerSecond) r.Fail("frameRate", "at most 5000 frames per second");
    if (!doc.contains("duration")) r.Fail("duration", "missing");
    s.duration = r.Number(doc["duration"], "duration", 0);
    if (s.duration > 3600) r.Fail("duration", "at most 3600 seconds");
    // A run is a few thousand steps of a few karts among a few boxes. Past these it only takes
    // hours: the physics adds boxes laid in a row in time that grows with the square of their number
    // (50,000 took 70 s before the first step).
    constexpr double kMostSteps = 1e6;
    constexpr size_t kMostBoxes = 4096, kMostKarts = 64;
    // Each kart steps, and is traced, every step: the bound is on the two together (64 karts for a
    // million steps wrote 13 GB).
    const double kartCount =
        doc.contains("karts") && doc["karts"].is_array() ? std::max<double>(1, doc["karts"].size()) : 1;
    // The kart count is taken from the raw document and is at least 1, so a scenario without karts
    // is bounded too. 60 s at 50 steps with 4 karts is 12,000 and passes; 3600 s at 50 steps with
    // 8 karts is 1,440,000 and is refused.
    if (s.duration * s.physicsRate * kartCount > kMostSteps)
        r.Fail("duration", "at most 1000000 kart steps (duration times physicsRate times karts), got " +
                               Json(s.duration * s.physicsRate * kartCount).dump());
    // Looks at the raw array, so an oversized one is refused before a single entry is built. A
    // value that is not an array passes here and is refused by RequireArray below.
    if (doc.contains("world") && doc["world"].is_array() && doc["world"].size() > kMostBoxes)
        r.Fail("world", "at most 4096 boxes, got " + std::to_string(doc["world"].size()));
    if (doc.contains("karts") && doc["karts"].is_array() && doc["karts"].size() > kMostKarts)
        r.Fail("karts", "at most 64 karts, got " + std::to_string(doc["karts"].size()));
    if (doc.contains("seed")) {
        // Read as a 64-bit integer and not through Number, whose float would round large seeds and
        // make different ones equal.
        if (!doc["seed"].is_number_unsigned()) r.Fail("seed", "expected a non-negative integer");
        s.seed = doc["seed"].get<uint64_t>();
    }
    if (doc.contains("world")) {
        const Json& w = r.RequireArray(doc["world"], "world");
        for (size_t i = 0; i < w.size(); ++i) s.world.push_back(ReadBox(r, w[i], Reader::Index("world", i)));
    }
    if (doc.contains("karts")) {
        const Json& k = r.RequireArray(doc["karts"], "karts");
        for (size_t i = 0; i < k.size(); ++i) {
            KartSetup setup = ReadKart(r, k[i], Reader::Index("karts", i), path);
            // Names must be unique because a script entry takes the first kart that matches, so a
            // second one of the same name could never be reached. Comparing every pair is cheap
            // with at most 64 karts.
            for (const KartSetup& other : s.karts)
                if (other.name == setup.name)
                    r.Fail(Reader::Index("karts", i) + ".name", "duplicate name \"" + setup.name + "\"");
            s.karts.push_back(std::move(setup));
        }
    }
    if (doc.contains("script")) {
        const Json& sc = r.RequireArray(doc["script"], "script");
        for (size_t i = 0; i < sc.size(); ++i)
            s.script.push_back(ReadScriptEntry(r, sc[i], Reader::Index("script", i), s));
        // Sorted only after every entry is read, so "script[3]" in an error is the position in the
        // file. Entries with "after" are sorted by their own t as well, although it counts from
        // the event: one with t 0.5 lands ahead of a plain one with t 2, whenever its event
        // happens.
        std::stable_sort(s.script.begin(), s.script.end(),
                         [](const ScriptEntry& a, const ScriptEntry& b) { return a.t < b.t; });
    }
    if (doc.contains("record")) {
        const Json& rec = doc["record"];
        r.RequireObject(rec, "record", {"fields", "every"});
        if (rec.contains("fields")) {
            const Json& f = r.RequireArray(rec["fields"], "record.fields");
            for (size_t i = 0; i < f.size(); ++i) {
                const std::string fp = Reader::Index("record.fields", i);
                const std::string name = r.Value<std::string>(f[i], fp);
                // A field may be either a trace field or a Kart field; checking now means a
                // misspelt name stops the run before it starts.
                if (!IsTraceField(name) && !Torvane::FindKartField(name))
                    r.Fail(fp, "unknown field \"" + name + "\"");
                // A record holds each field once; a repeat only multiplied the work of every step.
                if (std::find(s.recordFields.begin(), s.recordFields.end(), name) != s.recordFields.end())
                    r.Fail(fp, "\"" + name + "\" is listed twice");
                s.recordFields.push_back(name);
            }
        }
        if (rec.contains("every")) {
            s.recordEvery = r.Value<int>(rec["every"], "record.every");
            if (s.recordEvery < 1) r.Fail("record.every", "must be at least 1");
        }
    }
    return s;
}

}  // namespace kartsim
