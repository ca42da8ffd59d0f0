#include "Race.h"

#include <chrono>

#include "content/runtime/Runtime.h"
#include "content/scenes/Autopilot.h"
#include "content/scenes/RaceScene.h"
#include "content/scenes/SceneParts.h"
#include "content/scenes/TrackContent.h"
#include "flow/GameplayController.h"
#include "flow/RaceTriggers.h"
#include "kart/Kart.h"
#include "kart/PoseDigest.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Json.h"
#include "progress/PlayerPrefsController.h"

namespace kartsim {

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

bool Validate(const RaceOptions& o, const content::RaceData& data, std::ostream& err) {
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
    if (!(o.maxSeconds > 0)) return bad("--max-seconds must be positive");
    return true;
}

}  // namespace

const content::RaceData* LoadRaceDataOrReport(std::ostream& err) {
    try {
        return &content::LoadRaceData();
    } catch (const eng::DataError& e) {
        err << e.what() << '\n';
        return nullptr;
    }
}

int RunRace(const RaceOptions& o, std::ostream& out, std::ostream& err) {
    const content::RaceData* data = LoadRaceDataOrReport(err);
    if (!data) return 2;
    if (!Validate(o, *data, err)) return 2;

    auto wall0 = Clock::now();
    eng::Engine engine({.seed = o.seed});
    content::InstallServices(engine,
                             {.headless = true, .dataDir = o.dataDir, .memoryStore = o.dataDir.empty()});
    content::CreatePersistentObjects(engine);
    content::RegisterRaceScene(engine, {.autopilot = true, .presentation = false});
    eng::HeadlessRunner run(engine);
    run.RunFrames(1);  // the progress store starts up

    PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine);
    prefs.currentMode = o.mode;
    prefs.currentLevel = o.mode == 1 ? std::max(1, o.level) : o.level;
    prefs.currentEnvironment = o.environment;
    prefs.currentPlayer = o.vehicle;
    prefs.currentAnimal = o.animal;
    const int coinsBefore = prefs.totalCoinsValue;
    const int levelsBefore = prefs.totalLevelsUnlocked1;

    engine.scenes().Load("Gameplay");
    run.RunFrames(1);
    GameplayController* race = GameplayController::instance(engine).get();
    if (!race || engine.scenes().activeScene() != "Gameplay") {
        err << "kart-sim race: the race scene did not load\n";
        return 1;
    }
    int spinOuts = 0;
    for (Torvane::Kart* k : engine.FindObjectsOfType<Torvane::Kart>())
        k->spinOutEvent.AddListener([&] { ++spinOuts; });

    std::string result = "timeout";
    double simSeconds = 0;
    while (simSeconds < o.maxSeconds) {
        run.RunFrames(1);
        simSeconds += engine.time().frameTime();
        if (race->winPaid()) {
            result = "win";
            break;
        }
        if (race->failedPanel && race->failedPanel->activeSelf()) {
            result = "lose";
            break;
        }
    }

    eng::Json j;
    j["level"] = prefs.currentLevel;
    j["mode"] = o.mode;
    j["environment"] = o.environment;
    j["vehicle"] = o.vehicle;
    j["result"] = result;
    j["raceClock"] = race->timePassed;
    j["simSeconds"] = simSeconds;
    j["wallSeconds"] = Since(wall0);
    auto* recorder = engine.FindObjectOfType<content::FinishRecorder>();
    j["finishOrder"] = recorder ? recorder->order : std::vector<std::string>{};
    j["coinsBefore"] = coinsBefore;
    j["coinsAfter"] = prefs.totalCoinsValue;
    j["levelsUnlockedBefore"] = levelsBefore;
    j["levelsUnlockedAfter"] = prefs.totalLevelsUnlocked1;
    auto* pilot = engine.FindObjectOfType<content::Autopilot>();
    j["itemsUsed"] = pilot ? pilot->itemsUsed : 0;
    j["spinOuts"] = spinOuts;
    j["poseDigest"] = Torvane::DigestText(Torvane::KartPoseDigest(engine));
    out << j.dump() << '\n';
    return 0;
}

int RunBench(const BenchOptions& o, std::ostream& out, std::ostream& err) {
    if (o.karts < 1 || o.karts > 64) {
        err << "kart-sim bench: --karts must be from 1 to 64, got " << o.karts << '\n';
        return 2;
    }
    if (!(o.seconds > 0)) {
        err << "kart-sim bench: --seconds must be positive\n";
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
    layout.aiKarts.clear();
    for (int i = 0; i < o.karts; ++i) {
        content::AiKartSpec s;
        s.vehicle = i % static_cast<int>(data->vehicles.size()) + 1;
        s.drift = i % 3 == 2;
        s.offset = (i % 2 ? 3.0f : -3.0f);
        s.behind = -static_cast<float>(i / 2) * 5.0f;  // the grid runs forward from the spawn
        layout.aiKarts.push_back(s);
    }
    const content::TrackGeometry& geometry = data->Geometry(static_cast<size_t>(o.level));
    engine.scenes().Register("Bench", [&](eng::Engine& e) {
        content::TrackContentInputs in;
        in.layout = &layout;
        in.geometry = &geometry;
        in.surfaces = &data->surfaces;
        in.vehicles = &data->vehicles;
        in.animals = &data->animals;
        in.presets = &data->presets;
        in.props = false;
        eng::SceneObject& root = e.CreateObject("Level");
        content::BuildTrackContent(e, root, in);
    });
    eng::HeadlessRunner run(engine);
    engine.scenes().Load("Bench");
    run.RunFrames(1);
    // Release the drivers now rather than after the race start delay.
    for (auto* a : engine.FindObjectsOfType<AiActivator>()) a->ActivateAi();
    for (auto* d : engine.FindObjectsOfType<content::RaceStartDelay>()) d->delay = 0;
    run.RunFrames(2);

    uint64_t steps0 = engine.time().physicsStepCount();
    auto t0 = Clock::now();
    run.RunSeconds(o.seconds);
    double wall = Since(t0);
    uint64_t steps = engine.time().physicsStepCount() - steps0;
    eng::Json j;
    j["karts"] = o.karts;
    j["simSeconds"] = o.seconds;
    j["wallSeconds"] = wall;
    j["simSecondsPerWallSecond"] = wall > 0 ? o.seconds / wall : 0.0;
    j["microsecondsPerStep"] = steps ? wall * 1e6 / static_cast<double>(steps) : 0.0;
    j["physicsSteps"] = steps;
    j["poseDigest"] = Torvane::DigestText(Torvane::KartPoseDigest(engine));
    out << j.dump() << '\n';
    return 0;
}

}  // namespace kartsim
