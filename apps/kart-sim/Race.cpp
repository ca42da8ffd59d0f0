/*
 * Runs one headless race, or a timed benchmark of computer karts, and reports it as JSON; it also
 * holds the helpers the other commands share for loading race data, checking seconds, preparing
 * the scene and reading a result. RunRace picks one driver, writes the choices to the progress
 * store, loads the scene and steps it until a result, a departure or the time-out, reading its
 * report while the race's objects still exist. RunBench builds its own scene from a level's layout
 * and times only the stepping. Messages and the profile table go to err, so out carries nothing
 * but the JSON.
 */
#include "Race.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Playtest.h"
#include "content/audio/SoundBank.h"
#include "content/runtime/PlayerScript.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/RaceScene.h"
#include "content/scenes/TrackContent.h"
#include "control/Autopilot.h"
#include "control/InputManager.h"
#include "control/KartRespawner.h"
#include "control/ProjectileKeeping.h"
#include "control/RaceRoute.h"
#include "flow/GameplayController.h"
#include "flow/RaceStartDelay.h"
#include "flow/RaceTriggers.h"
#include "flow/TimeTrial.h"
#include "kart/Kart.h"
#include "kart/PoseDigest.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Json.h"
#include "platform/store/SettingsStore.h"
#include "progress/PlayerPrefsController.h"
#include "progress/RacePlan.h"

namespace kartsim {

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a run does not bend the
// measurement.
double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Seconds to the hundredth, as the race JSON gives them.
double Rounded(double seconds) {
    return std::round(seconds * 100) / 100;
}

// Stops at the first problem and reports only that one. Mode 1 skips the level check because
// RunRace raises a lower level to 1 there.
bool Validate(const RaceOptions& o, const content::RaceData& data, std::ostream& err) {
    // Returns false so that each check below can report and leave in a single statement.
    auto bad = [&](const std::string& what) {
        err << "kart-sim race: " << what << '\n';
        return false;
    };
    if (o.mode != 1 && (o.level < 1 || o.level > content::kLevelCount))
        return bad("--level must be from 1 to " + std::to_string(content::kLevelCount) + ", got " +
                   std::to_string(o.level));
    if (o.vehicle < 1 || o.vehicle > static_cast<int>(data.vehicles.size()))
        return bad("--vehicle must be from 1 to " + std::to_string(data.vehicles.size()) + ", got " +
                   std::to_string(o.vehicle));
    if (o.animal < 1 || o.animal > static_cast<int>(data.animals.size()))
        return bad("--animal must be from 1 to " + std::to_string(data.animals.size()) + ", got " +
                   std::to_string(o.animal));
    if (std::string why = SecondsProblem(o.maxSeconds); !why.empty()) return bad("--max-seconds " + why);
    if (!o.upgrades.empty() && o.upgrades.size() != 3)
        return bad("--upgrades takes three levels (speed,braking,handling), got " +
                   std::to_string(o.upgrades.size()));
    if (!difficulty::Parse(o.difficulty))
        return bad("--difficulty must be easy, normal or hard, got " + o.difficulty);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(o.pilotStart >= 0 && o.pilotStart <= 600))
        return bad("--pilot-start must lie within 0..600 seconds, got " + std::to_string(o.pilotStart));
    return true;
}

// One line per stage, indented under its parent: microseconds per frame or step, and the share of
// the frame or the step.
void PrintProfile(const eng::StageProfile& profile, std::ostream& err) {
    char line[160];
    std::snprintf(line, sizeof line, "%-44s %10s %7s\n", "stage", "µs", "share");
    err << line;
    // A row shows only the last part of its path, indented by two spaces per depth:
    // "step/physics/bullet" prints as "bullet". For a path without a slash, npos plus 1 wraps to 0
    // and the whole name is kept.
    for (const eng::StageProfile::Row& r : profile.Rows()) {
        const std::string name =
            std::string(static_cast<size_t>(r.depth) * 2, ' ') + r.path.substr(r.path.find_last_of('/') + 1);
        std::snprintf(line, sizeof line, "%-44s %10.2f %6.1f%%\n", name.c_str(), r.microseconds,
                      r.share * 100);
        err << line;
    }
}

}  // namespace

// Returns the problem as text, or an empty string when the value will do; the caller puts the
// option's name in front. The finite test is needed because NaN would pass both comparisons after
// it.
std::string SecondsProblem(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > kMaxSimulatedSeconds)
        return "must be a finite number of seconds above 0 and at most " +
               std::to_string(static_cast<int>(kMaxSimulatedSeconds)) + ", got " + std::to_string(seconds);
    return {};
}

// The data belongs to the content code, so callers keep the pointer without freeing it. On null
// the message is already written, and the callers only have to return 2.
const content::RaceData* LoadRaceDataOrReport(std::ostream& err) {
    try {
        return &content::LoadRaceData();
    } catch (const eng::DataError& e) {
        err << e.what() << '\n';
        return nullptr;
    }
}

// Respawns, projectile counts and finishes of the race in the engine, added to `j`.
void ReportRace(eng::Engine& engine, eng::Json& j) {
    // Each key is written even when the scene has no respawner, tally or route: the objects and
    // the order are then empty and laps is 1. Readers of the JSON can count on the keys being
    // there.
    eng::Json respawns = eng::Json::object();
    for (Torvane::KartRespawner* r : engine.FindObjectsOfType<Torvane::KartRespawner>())
        respawns[r->object().name()] = r->respawns;
    j["respawns"] = respawns;
    eng::Json projectiles = eng::Json::object();
    if (auto* tally = engine.FindObjectOfType<Torvane::ProjectileTally>())
        for (const auto& [kind, n] : tally->kinds)
            projectiles[kind] = {{"cast", n.cast}, {"hit", n.hit}, {"expired", n.expired}};
    j["projectiles"] = projectiles;
    std::vector<std::string> order;
    eng::Json times = eng::Json::object();
    int laps = 1;
    if (auto* route = engine.FindObjectOfType<Torvane::RaceRoute>()) {
        laps = route->laps;
        // The array keeps the order of the finishes, while the times are looked up by kart name;
        // the order should be read from the former.
        for (const Torvane::RaceRoute::Finish& f : route->finishes) {
            order.push_back(f.kart);
            times[f.kart] = Rounded(f.time);
        }
    }
    j["laps"] = laps;
    j["finishOrder"] = order;
    j["finishTimes"] = times;
}

// Values that are not known become null instead of a misleading number: an earlier best of 0 means
// there was none, NaN means no gap was taken, and the time counts only after a finish.
eng::Json GhostReport(const TimeTrial& trial) {
    const TimeTrial::Outcome& o = trial.outcome();
    auto seconds = [](float s, bool known) { return known ? eng::Json(Rounded(s)) : eng::Json(); };
    return {{"bestBefore", seconds(o.bestBefore, o.bestBefore > 0)},
            {"time", seconds(o.time, o.finished)},
            {"gapAtFinish", seconds(o.gapAtFinish, !std::isnan(o.gapAtFinish))},
            {"replaced", o.replaced}};
}

// A win is judged by winPaid() and not by a panel, and it is tested first. Null means the race is
// still open. The texts are literals, so callers may keep the pointer for as long as they like.
const char* RaceResult(const GameplayController& race) {
    if (race.winPaid()) return "win";
    if (race.failedPanel && race.failedPanel->activeSelf()) return "lose";
    return nullptr;
}

// Callers install the services first and run a frame afterwards, before they use the
// PlayerPrefsController instance.
void PrepareRaceScene(eng::Engine& engine, const content::RaceSceneOptions& scene) {
    content::CreatePersistentObjects(engine);
    content::RegisterRaceScene(engine, scene);
    // Home and Retry leave for these; when the real menus are not registered, empty stand-ins take them.
    for (const char* menu : {"MainMenu", "LevelSelection"})
        if (!engine.scenes().Has(menu)) engine.scenes().Register(menu, [](eng::Engine&) {});
}

int RunRace(const RaceOptions& o, std::ostream& out, std::ostream& err) {
    const content::RaceData* data = LoadRaceDataOrReport(err);
    if (!data) return 2;
    if (!Validate(o, *data, err)) return 2;
    if (!o.thumb.empty() && !o.inputs.empty()) {
        err << "kart-sim race: --thumb and --inputs both drive the player; give one\n";
        return 2;
    }
    // Parsed only to catch a bad skill before an engine is built; the value is parsed again for
    // the scene's options.
    if (!o.thumb.empty()) {
        try {
            Torvane::ThumbSkill::Parse(o.thumb);
        } catch (const std::invalid_argument& e) {
            err << "kart-sim race: --thumb must be " << e.what() << '\n';
            return 2;
        }
    }
    // Holds a value only when an input file was given. That feeds the buttons in the loop below
    // and also turns the autopilot off.
    std::optional<content::PlayerScriptPlayer> script;
    if (!o.inputs.empty()) {
        try {
            script.emplace(content::LoadPlayerScript(o.inputs));
        } catch (const eng::DataError& e) {
            err << e.what() << '\n';
            return 2;
        }
    }

    // Started before the engine is built, so wallSeconds includes the setup and the scene's
    // loading, unlike the figure RunBench gives.
    auto wall0 = Clock::now();
    eng::Engine engine({.seed = o.seed});
    try {
        content::InstallServices(engine,
                                 {.headless = true, .dataDir = o.dataDir, .memoryStore = o.dataDir.empty()});
    } catch (const eng::StoreError& e) {
        err << "kart-sim race: --data-dir cannot be used: " << e.what() << '\n';
        return 1;
    }
    // The autopilot drives only when there is neither a script nor a thumb skill, so the player's
    // kart has one driver.
    content::RaceSceneOptions scene{.autopilot = !script && o.thumb.empty(),
                                    .autopilotStart = static_cast<float>(o.pilotStart),
                                    .presentation = false};
    if (!o.thumb.empty()) {
        scene.thumbDriver = true;
        scene.thumbSkill = Torvane::ThumbSkill::Parse(o.thumb);
    }
    PrepareRaceScene(engine, scene);
    eng::HeadlessRunner run(engine);
    run.RunFrames(1);  // the progress store starts up

    PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine);
    prefs.currentMode = o.mode;
    // Mode 1 passed Validate without a level check, so the level is raised to at least 1 here.
    prefs.currentLevel = o.mode == 1 ? std::max(1, o.level) : o.level;
    prefs.currentEnvironment = o.environment;
    prefs.currentPlayer = o.vehicle;
    prefs.currentAnimal = o.animal;
    // Dereferenced without a test because Validate has already parsed the same text.
    prefs.difficulty = *difficulty::Parse(o.difficulty);
    if (!o.upgrades.empty()) {
        eng::SettingsStore& store = engine.Service<eng::SettingsStore>();
        // Upgrades are stored under a vehicle index counted from 0: vehicle 3 uses keys ending in
        // 2. They are written before the scene loads, so they are in the store when the race is
        // set up.
        const int32_t garageIndex = o.vehicle - 1;
        store.SetInt(PlayerPrefsController::speedUpgrade + std::to_string(garageIndex), o.upgrades[0]);
        store.SetInt(PlayerPrefsController::brakingUpgrade + std::to_string(garageIndex), o.upgrades[1]);
        store.SetInt(PlayerPrefsController::handlingUpgrade + std::to_string(garageIndex), o.upgrades[2]);
    }
    const int coinsBefore = prefs.totalCoinsValue;
    const int levelsBefore = prefs.totalLevelsUnlocked1;
    // The plan is chosen before the load as well, since it decides what kind of race the scene is
    // to be.
    if (o.timeTrial) RacePlan::Of(engine).kind = RacePlan::Kind::TimeTrial;

    engine.scenes().Load("Gameplay");
    run.RunFrames(1);
    GameplayController* race = GameplayController::instance(engine).get();
    if (!race || engine.scenes().activeScene() != "Gameplay") {
        err << "kart-sim race: the race scene did not load\n";
        return 1;
    }
    // Counts the spin-outs of all karts, not just the player's. The listeners go on the karts
    // present after the first frame, and they refer to this local, so they hold only while this
    // function runs.
    int spinOuts = 0;
    for (Torvane::Kart* k : engine.FindObjectsOfType<Torvane::Kart>())
        k->spinOutEvent.AddListener([&] { ++spinOuts; });

    // The script's clock and the time-out count frames, so a pause neither stops them nor the run.
    const double frameSeconds = 1.0 / 60.0;
    std::string result = "timeout";
    double simSeconds = 0, scriptSeconds = frameSeconds;  // the race's first frame has run
    eng::Json report;
    // Collects the figures that live in objects of the race scene, so it has to be called while
    // that scene is still loaded.
    auto snapshot = [&] {
        report = eng::Json::object();
        ReportRace(engine, report);
        report["raceClock"] = race->timePassed;
        report["spinOuts"] = spinOuts;
        auto* pilot = engine.FindObjectOfType<Torvane::Autopilot>();
        report["itemsUsed"] = pilot ? pilot->itemsUsed : 0;
    };
    while (scriptSeconds < o.maxSeconds) {
        // The script moves on before the frame runs, so its presses are there for that frame. A
        // press that finds no button is reported, and the race goes on.
        if (script)
            for (const std::string& missed : script->Advance(engine, scriptSeconds))
                err << o.inputs << ": t=" << scriptSeconds << ": no " << missed << " button to press\n";
        // Retry, Home and an early End load another scene at the end of this frame.
        if (engine.scenes().loading()) {
            snapshot();
            result = "left";
            break;
        }
        run.RunFrames(1);
        scriptSeconds += frameSeconds;
        // Adds the engine's own frame time, whereas scriptSeconds grows by a fixed sixtieth and
        // alone decides when the loop stops.
        simSeconds += engine.time().frameTime();
        if (const char* shown = RaceResult(*race)) {
            result = shown;
            break;
        }
    }
    // A departure has taken its snapshot already; a win, a loss and a time-out take theirs here.
    if (result != "left") snapshot();

    eng::Json j;
    j["level"] = prefs.currentLevel;
    j["mode"] = o.mode;
    j["environment"] = o.environment;
    j["vehicle"] = o.vehicle;
    j["difficulty"] = o.difficulty;
    // Read back through the progress store instead of from the options, so the levels in force are
    // shown even when --upgrades was not given.
    const upgrades::Levels levels = prefs.UpgradeLevels(o.vehicle - 1);
    j["upgrades"] = {levels.speed, levels.braking, levels.handling};
    j["result"] = result;
    j["raceClock"] = report["raceClock"];
    j["simSeconds"] = simSeconds;
    j["wallSeconds"] = Since(wall0);
    j["laps"] = report["laps"];
    j["finishOrder"] = report["finishOrder"];
    j["finishTimes"] = report["finishTimes"];
    j["coinsBefore"] = coinsBefore;
    j["coinsAfter"] = prefs.totalCoinsValue;
    j["levelsUnlockedBefore"] = levelsBefore;
    j["levelsUnlockedAfter"] = prefs.totalLevelsUnlocked1;
    j["itemsUsed"] = report["itemsUsed"];
    j["spinOuts"] = report["spinOuts"];
    j["respawns"] = report["respawns"];
    j["projectiles"] = report["projectiles"];
    // Taken with the race scene still loaded, after the last frame that ran.
    j["poseDigest"] = Torvane::DigestText(Torvane::KartPoseDigest(engine));
    // Only a race with a TimeTrial object gets this key; elsewhere it is absent, not null.
    if (const auto* trial = engine.FindObjectOfType<TimeTrial>()) j["ghost"] = GhostReport(*trial);
    if (race->player)
        if (const auto* thumb = race->player->GetComponent<Torvane::ThumbDriver>())
            j["thumb"] = ThumbReport(*thumb);
    // Printed before the save is checked, so the race's figures are there even when the status is
    // 1.
    out << j.dump() << '\n';
    // A race asked to keep its progress that could not (a read-only save, a full disk, a file that
    // refuses writes) did not do what it was asked, whatever the race itself gave.
    const eng::StoreHealth health = engine.Service<eng::SettingsStore>().health();
    if (!o.dataDir.empty() && health.problem != eng::StoreProblem::None) {
        err << "kart-sim race: the progress was not saved: " << health.detail << '\n';
        return 1;
    }
    return 0;
}

int RunBench(const BenchOptions& o, std::ostream& out, std::ostream& err) {
    if (o.karts < 1 || o.karts > 64) {
        err << "kart-sim bench: --karts must be from 1 to 64, got " << o.karts << '\n';
        return 2;
    }
    if (std::string why = SecondsProblem(o.seconds); !why.empty()) {
        err << "kart-sim bench: --seconds " << why << '\n';
        return 2;
    }
    if (o.level < 1 || o.level > content::kLevelCount) {
        err << "kart-sim bench: --level must be from 1 to " << content::kLevelCount << '\n';
        return 2;
    }
    const content::RaceData* data = LoadRaceDataOrReport(err);
    if (!data) return 2;
    eng::Engine engine({.seed = o.seed});
    content::InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = true});
    content::CreatePersistentObjects(engine);
    // An all-computer race: the level with `karts` computer karts on a grid, released at once.
    content::TrackLayout layout = data->layouts[static_cast<size_t>(o.level)];
    // The layout is a copy, so replacing its karts leaves the shared race data as it was loaded.
    layout.aiKarts.clear();
    for (int i = 0; i < o.karts; ++i) {
        // Karts stand in rows of two and take the vehicles in turn, and every third one drifts.
        // Kart 5, for example, gets offset 3, stands 10 units ahead in the third row, and drifts
        // because 5 % 3 is 2.
        content::AiKartSpec s;
        s.vehicle = i % static_cast<int>(data->vehicles.size()) + 1;
        s.drift = i % 3 == 2;
        s.offset = (i % 2 ? 3.0f : -3.0f);
        s.behind = -static_cast<float>(i / 2) * 5.0f;  // the grid runs forward from the spawn
        layout.aiKarts.push_back(s);
    }
    const content::TrackGeometry& geometry = data->Geometry(static_cast<size_t>(o.level));
    // The builder captures the layout, the geometry and the data by reference, so they have to
    // outlive the load that runs it; all of them last until this function returns.
    engine.scenes().Register("Bench", [&](eng::Engine& e) {
        content::TrackContentInputs in;
        in.layout = &layout;
        in.geometry = &geometry;
        in.surfaces = &data->surfaces;
        in.vehicles = &data->vehicles;
        in.animals = &data->animals;
        in.presets = &data->presets;
        in.drivers = &data->drivers;
        in.rivals = &data->rivals;
        in.props = false;
        eng::SceneObject& root = e.CreateObject("Level");
        content::BuildTrackContent(e, root, in);
    });
    eng::HeadlessRunner run(engine);
    engine.scenes().Load("Bench");
    run.RunFrames(1);
    // Release the drivers now rather than after the race start delay.
    for (auto* a : engine.FindObjectsOfType<AiActivator>()) a->ActivateAi();
    for (auto* d : engine.FindObjectsOfType<RaceStartDelay>()) d->delay = 0;
    // These frames let the release take effect before anything is measured.
    run.RunFrames(2);

    // Every kart races until all have finished or the time is up.
    std::vector<Torvane::RouteProgress*> field = engine.FindObjectsOfType<Torvane::RouteProgress>();
    // True for an empty field as well, in which case the loop below would not run and the check
    // for zero steps would report it.
    auto allFinished = [&] {
        return std::all_of(field.begin(), field.end(),
                           [](const Torvane::RouteProgress* p) { return p->finished; });
    };
    // Steps and simulated time are taken as starting points after the setup, so loading, building
    // and releasing the karts do not count. Profiling starts here too and covers the same stretch.
    uint64_t steps0 = engine.time().physicsStepCount();
    const double t0Sim = engine.time().time();
    engine.profile().Enable(o.profileEvery);
    auto t0 = Clock::now();
    while (engine.time().time() - t0Sim < o.seconds && !allFinished()) run.RunFrames(1);
    // Read straight after the loop, so the bookkeeping that follows is not part of the measured
    // time.
    double wall = Since(t0);
    const double sim = engine.time().time() - t0Sim;
    uint64_t steps = engine.time().physicsStepCount() - steps0;
    // A very short --seconds can end before the first physics step, and there would be nothing to
    // divide by.
    if (steps == 0) {
        err << "kart-sim bench: " << o.seconds << " s ran no physics step; nothing was measured\n";
        return 1;
    }
    eng::Json j;
    j["karts"] = o.karts;
    j["level"] = o.level;
    j["simSeconds"] = sim;
    j["wallSeconds"] = wall;
    // 60 simulated seconds in half a second of wall time give 120 here; 7200 steps in 0.36 s give
    // 50 microseconds a step on the next line.
    j["simSecondsPerWallSecond"] = wall > 0 ? sim / wall : 0.0;
    j["microsecondsPerStep"] = steps ? wall * 1e6 / static_cast<double>(steps) : 0.0;
    j["physicsSteps"] = steps;
    j["poseDigest"] = Torvane::DigestText(Torvane::KartPoseDigest(engine));
    // Nothing plays in a headless race, so nothing should have been synthesized for it.
    const auto clips = content::Sounds().all();
    j["soundsMade"] =
        std::count_if(clips.begin(), clips.end(), [](const eng::AudioClipPtr& c) { return c->made(); });
    if (o.profileEvery > 0) {
        // Microseconds per measured frame or step, by stage ("step/physics/bullet/solver").
        eng::Json profile = eng::Json::object();
        for (const eng::StageProfile::Row& r : engine.profile().Rows())
            profile[r.path] = std::round(r.microseconds * 1000) / 1000;
        j["profile"] = profile;
        j["profiledSteps"] = engine.profile().measuredSteps();
        // The table goes to err, beside the same figures in the JSON, and is printed only when
        // profiling is on.
        if (o.table) PrintProfile(engine.profile(), err);
    }
    eng::Json perKart = eng::Json::array();
    // The pointers were collected before the timed run and still hold, because the bench scene
    // stays loaded. A kart that ran out of time gets a null finish time.
    for (const Torvane::RouteProgress* p : field) {
        const auto* respawner = p->GetComponent<Torvane::KartRespawner>();
        perKart.push_back({{"name", p->object().name()},
                           {"finishTime", p->finished ? eng::Json(Rounded(p->finishTime)) : eng::Json()},
                           {"respawns", respawner ? respawner->respawns : 0},
                           {"reversals", p->reversals},
                           {"driftFraction", std::round(p->driftFraction() * 1000) / 1000}});
    }
    j["perKart"] = perKart;
    // Karts that did not finish do not make the bench fail: once steps were measured, the status
    // is 0.
    out << j.dump() << '\n';
    return 0;
}

}  // namespace kartsim
