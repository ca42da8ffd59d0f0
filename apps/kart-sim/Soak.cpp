/*
 * Plays many automated races in one headless engine and stops at the first sign of trouble, such
 * as a kart with a broken pose, a race without a result, a coin total that does not add up or a
 * scene that does not open. Each pass of the loop enters a race, runs it frame by frame to a
 * result, compares the coins with the race's own counters, then leaves by one of the game's exits.
 * The exit decides whether the next pass loads a new choice or carries on in a race already
 * loaded. Totals and memory figures end up in one JSON line.
 */
#include "Soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Race.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/RaceScene.h"
#include "control/KartRespawner.h"
#include "control/RaceRoute.h"
#include "flow/GameplayController.h"
#include "kart/Kart.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Json.h"
#include "platform/physics/Physics.h"
#include "platform/store/SettingsStore.h"
#include "progress/PlayerPrefsController.h"

namespace kartsim {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Memory is compared from this race on, once caches and allocator pools have settled.
constexpr int kMemoryBaselineRace = 50;

// False for NaN as well as for either infinity in a component.
bool Finite(eng::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(eng::Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The first kart whose pose or motion is not a finite number, or that is below its track,
// described; empty when all are sound.
std::string CheckKarts(eng::Engine& engine) {
    // Without a route in the scene the height test is skipped and the other tests still run.
    const auto* route = engine.FindObjectOfType<Torvane::RaceRoute>();
    for (Torvane::Kart* k : engine.FindObjectsOfType<Torvane::Kart>()) {
        const eng::Transform& t = k->transform();
        const std::string name = k->object().name();
        // Has to come before the height test: a NaN height compares false with killHeight and
        // would pass as being on the track.
        if (!Finite(t.position())) return name + ": position is not finite";
        if (!Finite(t.rotation())) return name + ": rotation is not finite";
        if (route && t.position().y < route->killHeight)
            return name + ": below the track (y " + std::to_string(t.position().y) + ", kill height " +
                   std::to_string(route->killHeight) + ")";
        if (eng::Rigidbody* rb = k->rb.get()) {
            if (!Finite(rb->velocity())) return name + ": velocity is not finite";
            if (!Finite(rb->angularVelocity())) return name + ": angular velocity is not finite";
        }
    }
    return {};
}

// What one race paid, from the race's own counters and texts: 50 per coin picked up, 2000 for a
// win, and the consolation reward named on the failed panel when the run was ended early.
int32_t RewardsPaid(const GameplayController& race) {
    // For example, 12 coins and a win make 12 * 50 + 2000 = 2600.
    int32_t paid = race.coinsCollected * 50;
    if (race.winPaid()) paid += 2000;
    // A finish behind the winner pays no reward; its panel names only the coins picked up.
    const std::string& failed =
        race.failPaid() && race.rewardTextFailed ? race.rewardTextFailed->text : std::string();
    // When no fail reward was paid or the panel has no text, the string is empty, so neither
    // amount matches and only coins and a win count.
    if (failed.find("3000") != std::string::npos) {
        paid += 3000;
    } else if (failed.find("1000") != std::string::npos) {
        paid += 1000;
    }
    return paid;
}

// The numbers for one race, counted from 1 and handed to the preferences as they are.
struct RaceChoice {
    int level, mode, environment, vehicle, animal;
};

// Depends on n alone, so the same race data gives the same sequence in every soak. The fields step
// at different rates to vary the combinations: n = 4 is the first free-mode run, and n = 4 and n =
// 5 share an animal while the vehicle moves on.
RaceChoice ChoiceFor(int n, const content::RaceData& data) {
    RaceChoice c;
    c.level = n % content::kLevelCount + 1;
    c.mode = n % 5 == 4 ? 1 : 2;  // every fifth run in the free-mode arena
    // Changes only after a full pass over the levels, so each level comes up in environment 1 and
    // then in environment 2.
    c.environment = (n / content::kLevelCount) % 2 + 1;
    c.vehicle = n % static_cast<int>(data.vehicles.size()) + 1;
    c.animal = (n / 2) % static_cast<int>(data.animals.size()) + 1;
    return c;
}

// Runs frames until the active scene is `scene` after a load, or `frames` have passed.
bool RunUntilLoaded(eng::Engine& engine, eng::HeadlessRunner& run, uint64_t loadsBefore,
                    const std::string& scene, int frames) {
    for (int i = 0; i < frames; ++i) {
        run.RunFrames(1);
        // The count is what tells a reload from standing still: after Retry the active scene is
        // already "Gameplay" before anything has loaded. Callers must therefore read loadsBefore
        // before they ask for the load.
        if (engine.scenes().loadCount() > loadsBefore && !engine.scenes().loading() &&
            engine.scenes().activeScene() == scene)
            return true;
    }
    return false;
}

}  // namespace

// Reads Linux's per-process status text. If it cannot be opened, the loop never runs and the
// result keeps its default values.
ResidentMemory ReadResidentMemory() {
    ResidentMemory m;
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:")
            in >> m.currentKiB;
        else if (key == "VmHWM:")
            in >> m.peakKiB;
        // Drops the unit, or the whole value of a line that is not wanted, so that the next read
        // starts on a key.
        std::string rest;
        std::getline(in, rest);
    }
    return m;
}

// Returns 0 when every race passed, 1 when the data directory cannot be used or a race failed, and
// 2 when the options or the race data are unusable.
int RunSoak(const SoakOptions& o, std::ostream& out, std::ostream& err) {
    if (o.races < 1) {
        err << "kart-sim soak: --races must be at least 1, got " << o.races << '\n';
        return 2;
    }
    if (std::string why = SecondsProblem(o.maxSeconds); !why.empty()) {
        err << "kart-sim soak: --max-seconds " << why << '\n';
        return 2;
    }
    const content::RaceData* data = LoadRaceDataOrReport(err);
    if (!data) return 2;
    const bool ownDir = o.dataDir.empty();
    // The process id keeps soaks running at the same time out of each other's saves.
    const fs::path dir =
        ownDir ? fs::temp_directory_path() / ("kart-soak-" + std::to_string(getpid())) : fs::path(o.dataDir);
    // Declared before the engine and so destroyed after it: the directory goes only once the
    // engine is gone, on every return path. A directory named by the caller is kept.
    struct Cleanup {
        bool on;
        fs::path dir;
        ~Cleanup() {
            // Taking the error code keeps remove_all from throwing out of a destructor when a file
            // cannot be deleted.
            std::error_code ec;
            if (on) fs::remove_all(dir, ec);
        }
    } cleanup{ownDir, dir};

    const auto wall0 = Clock::now();
    eng::Engine engine({.seed = o.seed});
    try {
        content::InstallServices(engine, {.headless = true, .dataDir = dir.string(), .memoryStore = false});
    } catch (const eng::StoreError& e) {
        err << "kart-sim soak: --data-dir cannot be used: " << e.what() << '\n';
        return 1;
    }
    content::CreatePersistentObjects(engine);
    content::RegisterRaceScene(engine, {.autopilot = true, .presentation = false});
    // The race leaves for these; when the real menus are not registered, empty stand-ins take them.
    for (const char* menu : {"MainMenu", "LevelSelection"})
        if (!engine.scenes().Has(menu)) engine.scenes().Register(menu, [](eng::Engine&) {});
    eng::HeadlessRunner run(engine);
    run.RunFrames(1);  // the progress store starts up
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine);
    eng::SettingsStore& store = engine.Service<eng::SettingsStore>();

    // Starts from the stored total rather than zero, since a caller's directory may already hold a
    // save.
    int32_t expectedCoins = store.GetInt(PlayerPrefsController::totalCoins);
    int wins = 0, losses = 0, lefts = 0, timeouts = 0, retries = 0, nexts = 0, homes = 0;
    int respawns = 0;  // karts put back on their track
    std::string failure;
    ResidentMemory baseline, last;
    int choiceIndex = 0;
    RaceChoice choice = ChoiceFor(choiceIndex, *data);
    bool enterByLoad = true;  // false when Retry has already loaded the next race
    int race = 0, completed = 0;
    // Caps the loop by frames as well as by simulated time, so it ends even if the frame clock
    // hardly advances. A limit of 300 s gives 300 * 60 + 600 = 18600 frames.
    const int frameLimit = static_cast<int>(o.maxSeconds * 60) + 600;  // within int: at most 3600 s

    for (race = 1; race <= o.races && failure.empty(); ++race) {
        // Only records the text; leaving the loop is up to the caller or to the loop condition. It
        // reads race and choice at the time of the call, so it must run before choice moves on.
        auto fail = [&](const std::string& what) {
            failure = "race " + std::to_string(race) + " (level " + std::to_string(choice.level) + ", mode " +
                      std::to_string(choice.mode) + ", vehicle " + std::to_string(choice.vehicle) +
                      "): " + what;
        };
        if (enterByLoad) {
            prefs.currentLevel = choice.level;
            prefs.currentMode = choice.mode;
            prefs.currentEnvironment = choice.environment;
            prefs.currentPlayer = choice.vehicle;
            prefs.currentAnimal = choice.animal;
            const uint64_t loads = engine.scenes().loadCount();
            engine.scenes().Load("Gameplay");
            if (!RunUntilLoaded(engine, run, loads, "Gameplay", 10)) {
                fail("the race scene did not load");
                break;
            }
        }
        GameplayController* gc = GameplayController::instance(engine).get();
        if (!gc) {
            fail("no race controller");
            break;
        }
        const int32_t coinsAtStart = prefs.totalCoinsValue;
        // Catches coins gained or lost between races, while leaving one and entering the next.
        if (coinsAtStart != expectedCoins) {
            fail("coins at the start are " + std::to_string(coinsAtStart) + ", expected " +
                 std::to_string(expectedCoins));
            break;
        }
        // Every seventh race the player ends the run from the pause screen instead: alternately within
        // the first minute (it only leaves) and after it (for the consolation reward), if still racing.
        const bool endEarly = race % 7 == 0;
        // Races 7 and 21 wait until two seconds past the reward time, races 14 and 28 end soon
        // after 20 s.
        const float endAt = race % 14 == 0 ? 20.0f : gc->rules.endRewardSeconds + 2;
        std::string result = "timeout";
        double sim = 0;
        std::string bad;
        bool endedEarly = false;
        for (int frame = 0; frame < frameLimit && sim < o.maxSeconds; ++frame) {
            // Ends the run at most once, and not after a win has been paid or the failed panel is
            // up.
            if (endEarly && !endedEarly && gc->timePassed > endAt && !gc->winPaid() &&
                !gc->failedPanel->activeSelf()) {
                endedEarly = true;
                gc->Pause();
                gc->EndRace();
                // Stops before another frame can finish the load, because gc is still read below
                // for the rewards. With no load under way the race goes on, and the panel that
                // appears decides the result.
                if (engine.scenes().loading()) {
                    result = "left";
                    break;
                }
            }
            run.RunFrames(1);
            sim += engine.time().frameTime();
            if (gc->completePanel->activeSelf()) {
                result = "win";
                break;
            }
            if (gc->failedPanel->activeSelf()) {
                result = "lose";
                break;
            }
            // Breaking here leaves result at "timeout", which does no harm because bad is tested
            // before the result.
            if (frame % 30 == 0 && !(bad = CheckKarts(engine)).empty()) break;
        }
        // Covers the frames since the last periodic check, including the one that ended the race.
        if (bad.empty()) bad = CheckKarts(engine);
        if (!bad.empty()) {
            fail(bad);
            break;
        }
        if (result == "timeout") {
            ++timeouts;
            fail("no result after " + std::to_string(static_cast<int>(sim)) + " s (race clock " +
                 std::to_string(static_cast<int>(gc->timePassed)) + ")");
            break;
        }
        if (result == "win")
            ++wins;
        else if (result == "lose")
            ++losses;
        else
            ++lefts;

        // Coins stop at the store's ceiling, as the game's own sum does (a save near it overflowed
        // this one and failed a sound run).
        expectedCoins = static_cast<int32_t>(std::min<int64_t>(int64_t{expectedCoins} + RewardsPaid(*gc),
                                                               std::numeric_limits<int32_t>::max()));
        // The controller's total and the stored one are compared separately, so a reward that
        // reached only one of them fails the race.
        const int32_t stored = store.GetInt(PlayerPrefsController::totalCoins);
        if (prefs.totalCoinsValue != expectedCoins || stored != expectedCoins) {
            fail("coins: expected " + std::to_string(expectedCoins) +
                 " from the race's rewards, the controller holds " + std::to_string(prefs.totalCoinsValue) +
                 " and the store " + std::to_string(stored));
            break;
        }
        // Counted before leaving, so a race whose exit then fails is still among the completed
        // ones.
        ++completed;
        int raceRespawns = 0;
        // Has to be summed before the exit below replaces the scene these objects belong to.
        for (const Torvane::KartRespawner* r : engine.FindObjectsOfType<Torvane::KartRespawner>())
            raceRespawns += r->respawns;
        respawns += raceRespawns;
        if (o.verbose) {
            eng::Json j;
            j["race"] = race;
            j["level"] = choice.level;
            j["mode"] = choice.mode;
            j["vehicle"] = choice.vehicle;
            j["result"] = result;
            j["respawns"] = raceRespawns;
            j["coins"] = expectedCoins;
            j["residentKiB"] = ReadResidentMemory().currentKiB;
            out << j.dump() << '\n';
        }

        // Leave the way a player would: Retry, Next or Home in turn (the end button has already left).
        const uint64_t loads = engine.scenes().loadCount();
        if (result == "left") {
            if (!RunUntilLoaded(engine, run, loads, "MainMenu", 10)) fail("End did not open MainMenu");
            enterByLoad = true;
        } else {
            // Race 1 leaves by Next, race 2 by Home and race 3 by Retry, then round again.
            switch (race % 3) {
                case 0:
                    gc->Retry();
                    ++retries;
                    // A reload that worked leaves the next race already running, so the next pass
                    // must not load over it.
                    enterByLoad = !RunUntilLoaded(engine, run, loads, "Gameplay", 10);
                    if (enterByLoad) fail("Retry did not reload the race");
                    break;
                case 1: {
                    // Worked out before Next is called, while the level just raced is still the
                    // current one. The last level has no successor and leads to the main menu.
                    const std::string to =
                        gc->currentLevel == content::kLevelCount ? "MainMenu" : "LevelSelection";
                    gc->Next();
                    ++nexts;
                    if (!RunUntilLoaded(engine, run, loads, to, 10)) fail("Next did not open " + to);
                    enterByLoad = true;
                    break;
                }
                default:
                    gc->Home();
                    ++homes;
                    if (!RunUntilLoaded(engine, run, loads, "MainMenu", 10))
                        fail("Home did not open MainMenu");
                    enterByLoad = true;
                    break;
            }
        }
        // Retry keeps the choice, because the same race runs again: races 1 to 5 use choices 0, 1,
        // 2, 2 and 3.
        if (enterByLoad) choice = ChoiceFor(++choiceIndex, *data);
        engine.time().SetTimeScale(1);  // a menu would; the stand-ins have no controller to do it
        // Sampled after the exit, so the figures of different races are taken at the same point. A
        // race that breaks off earlier leaves the previous sample in place.
        last = ReadResidentMemory();
        if (race == kMemoryBaselineRace) baseline = last;
    }
    eng::Json j;
    j["races"] = completed;
    j["wins"] = wins;
    j["losses"] = losses;
    j["left"] = lefts;
    j["timeouts"] = timeouts;
    j["retry"] = retries;
    j["next"] = nexts;
    j["home"] = homes;
    j["respawns"] = respawns;
    j["coins"] = expectedCoins;
    j["wallSeconds"] = std::chrono::duration<double>(Clock::now() - wall0).count();
    j["residentKiBFinal"] = last.currentKiB;
    j["residentKiBPeak"] = last.peakKiB;
    // Shorter soaks have no baseline, and the two keys are left out. Growth from 200000 to 210000
    // KiB reads as 5 percent.
    if (baseline.currentKiB > 0) {
        j["residentKiBAtRace50"] = baseline.currentKiB;
        j["residentGrowthPercentSinceRace50"] = 100.0 *
                                                static_cast<double>(last.currentKiB - baseline.currentKiB) /
                                                static_cast<double>(baseline.currentKiB);
    }
    // Null on success. The line is written after a failed race too, with the totals reached so
    // far.
    j["failure"] = failure.empty() ? eng::Json() : eng::Json(failure);
    out << j.dump() << '\n';
    if (!failure.empty()) err << "kart-sim soak: " << failure << '\n';
    return failure.empty() ? 0 : 1;
}

}  // namespace kartsim
