// kart: the game in a window, or in the browser's page (the same program built with emscripten;
// the page turns its address's ?level=3&mode=2 into these flags).
//   kart                       starts at the splash
//   kart --level 3             straight into a race (with --mode, --environment, --vehicle, --animal)
//   kart --autopilot --frames 600 --screenshot race.png
//   kart --level 2 --inputs drive.json       the player's kart driven by a timed script
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "Options.h"
#include "content/data/GameData.h"
#include "content/runtime/PlayerScript.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/RaceData.h"
#include "content/scenes/RaceScene.h"
#include "platform/app/Application.h"
#include "platform/app/Calendar.h"
#include "platform/app/MainLoop.h"
#include "platform/app/PageProbe.h"
#include "platform/render/Renderer.h"
#include "platform/store/BrowserStorage.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteStore.h"
#include "progress/PlayerPrefsController.h"
#include "progress/RacePlan.h"

namespace {

using kart::Options;

// The browser's file system keeps this folder in the page's storage (IndexedDB).
constexpr const char* kBrowserDataDir = "/progress";
// On the desktop, progress lives in this folder of the user's data directory unless --data-dir
// says otherwise.
constexpr const char* kDataFolder = "kart-racer";

bool HasDisplay() {
    if (eng::MainLoopReturnsAtOnce()) return true;  // the browser: the page's canvas
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Everything the running game holds; on the heap, since in the browser it outlives main.
struct Game {
    Options o;
    int width = 1280, height = 720;
    std::unique_ptr<eng::Engine> engine;
    eng::Renderer* renderer = nullptr;
    std::chrono::steady_clock::time_point last;
    int frame = 0;
    int exitCode = 0;
    std::optional<content::PlayerScriptPlayer> script;
    // A script's clock counts the seconds of frames since the race scene loaded, pauses included.
    double raceSeconds = 0;

    // Window, services and the first scene. False (with a message) when the game cannot run.
    bool Start() {
        uint64_t seed =
            o.seed ? o.seed
                   : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        engine = std::make_unique<eng::Engine>(
            eng::EngineConfig{.seed = seed, .physicsStep = 0.02f, .developmentMode = o.dev});
        eng::Engine& e = *engine;
        eng::ExposeToPage(e);
        try {
            content::InstallServices(e, {.headless = false,
                                         .windowWidth = width,
                                         .windowHeight = height,
                                         .fullscreen = o.fullscreen,
                                         .vsync = !o.novsync,
                                         .maxPixelRatio = o.maxPixelRatio,
                                         .dataDir = o.dataDir,
                                         .memoryStore = false});
        } catch (const eng::StoreError& ex) {
            // Never a silent run that keeps nothing.
            std::cerr << "kart: progress can be neither saved nor read: " << ex.what() << '\n';
            exitCode = 1;
            return false;
        } catch (const std::exception& ex) {
            std::cerr << "kart: cannot open the game window: " << ex.what() << '\n';
            exitCode = 1;
            return false;
        }
        // The page has shown its own loading screen already: the splash lasts as long as the
        // menu takes to load, no longer.
        content::RegisterMenuScenes(e, {.splashSeconds = eng::MainLoopReturnsAtOnce() ? 0 : 2,
                                        .exitButton = eng::Application::CanQuit()});
        content::RaceSceneOptions race{.autopilot = o.autopilot, .presentation = true};
        if (!o.thumb.empty()) {
            race.thumbDriver = true;
            race.thumbSkill = Torvane::ThumbSkill::Parse(o.thumb);  // checked with the flags
        }
        content::RegisterRaceScene(e, race);

        const bool straightToRace = o.level > 0 || o.mode == 1 || o.cup > 0 || o.daily;
        std::string first = o.scene;
        if (first.empty()) first = straightToRace || !e.scenes().Has("Splash") ? "Gameplay" : "Splash";
        if (!e.scenes().Has(first)) {
            std::cerr << "kart: there is no scene named " << first << '\n';
            exitCode = 2;
            return false;
        }
        content::CreatePersistentObjects(e);
        e.Frame(0);  // the progress store starts up
        auto& prefs = *PlayerPrefsController::instance(e);
        if (!o.language.empty()) prefs.ShowLanguage(o.language);
        if (auto d = difficulty::Parse(o.difficulty)) prefs.difficulty = *d;  // not stored
        if (auto q = eng::ParseQuality(o.quality)) prefs.ShowQuality(*q);
        if (first == "Gameplay") {
            prefs.currentMode = o.mode;
            prefs.currentLevel = std::max(1, o.level);
            prefs.currentEnvironment = o.environment;
            prefs.currentPlayer = o.vehicle;
            prefs.currentAnimal = o.animal;
        }
        if (!o.date.empty()) e.Local<eng::Calendar>().fixed = daily::ParseDate(o.date);
        StartMode(e, prefs);
        e.scenes().Load(first);
        e.scenes().sceneLoaded.AddListener([this](const std::string&) { raceSeconds = 0; });
        renderer = &e.Service<eng::Renderer>();
        last = std::chrono::steady_clock::now();
        return true;
    }

    // The kind of race the flags ask for, set up as the menus would before the race loads.
    void StartMode(eng::Engine& e, PlayerPrefsController& prefs) {
        RacePlan& plan = RacePlan::Of(e);
        const content::RaceData& data = content::LoadRaceData();
        if (o.timeTrial) plan.kind = RacePlan::Kind::TimeTrial;
        if (o.cup > 0) plan.StartCup(prefs, o.cup, data.cups.cups.at(static_cast<size_t>(o.cup - 1)));
        if (o.daily) plan.StartDaily(prefs, daily::Make(e.Local<eng::Calendar>().Today(), data.daily));
    }

    // One frame; false when the run is over.
    bool Frame() {
        if (!engine) {
            // Saved progress loads asynchronously in the browser; the store must not open before.
            if (!eng::PersistentDirectoryReady()) return true;
            if (!Start()) return false;
        }
        if (engine->quitRequested()) return false;
        if (o.frames > 0 && frame + 1 == o.frames && !o.screenshot.empty())
            renderer->RequestScreenshot(o.screenshot);
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A scripted or thumb-driven run steps a fixed sixtieth of a second a frame, so that it
        // replays exactly (and as kart-sim runs it).
        const float frameSeconds = frame == 0 || script || !o.thumb.empty() ? 1.0f / 60.0f : dt;
        if (script && engine->scenes().activeScene() == "Gameplay") {
            for (const std::string& missed : script->Advance(*engine, raceSeconds))
                std::cerr << "kart: " << o.inputs << ": t=" << raceSeconds << ": no " << missed
                          << " button to press\n";
            raceSeconds += frameSeconds;
        }
        if (const size_t click = static_cast<size_t>(frame / kart::kClickFrames);
            frame > 0 && frame % kart::kClickFrames == 0 && click <= o.clicks.size()) {
            const std::string& name = o.clicks[click - 1];
            if (eng::Button* b = content::UsableButton(*engine, name)) {
                engine->Guard([&] { b->Click(); });  // as a press would: the failure rule holds
            } else {
                std::cerr << "kart: --click: no usable button " << name << " on "
                          << engine->scenes().activeScene() << " at frame " << frame << '\n';
                exitCode = 1;
            }
        }
        engine->Frame(frameSeconds);
        if (++frame == 1) eng::MarkFirstFrameDrawn();
        const bool goOn = !(o.frames > 0 && frame >= o.frames) && !engine->quitRequested();
        // A scene that threw while it was built or run did not work as built: the run says so.
        if (!goOn && engine->callbackFailures() > 0 && exitCode == 0) {
            std::cerr << "kart: " << engine->callbackFailures()
                      << " callbacks failed in this run; the first: " << engine->firstCallbackFailure()
                      << '\n';
            exitCode = 1;
        }
        if (!goOn && !o.screenshot.empty() && renderer->screenshotsSaved() == 0) {
            const std::string& why = renderer->screenshotError();
            std::cerr << "kart: the screenshot was not written: "
                      << (why.empty() ? "the game ended before its last frame" : why) << '\n';
            exitCode = 1;
        }
        return goOn;
    }
};

// The game from its flags to its end; the status to end with.
int Run(int argc, char** argv) {
    Options o;
    int width = 1280, height = 720;
    if (const int status = kart::ParseOptions(argc, argv, o, width, height, std::cout, std::cerr);
        status >= 0)
        return status;
    std::optional<content::PlayerScriptPlayer> script;
    if (!o.inputs.empty()) {
        try {
            script.emplace(content::LoadPlayerScript(o.inputs));
        } catch (const eng::DataError& e) {
            std::cerr << "kart: " << e.what() << '\n';
            return 2;
        }
    }
    const content::RaceData* data = nullptr;
    try {
        data = &content::LoadRaceData();
    } catch (const eng::DataError& e) {
        std::cerr << "kart: " << e.what() << '\n';
        return 2;
    }
    // Only the game knows how many there are. A page's address (a stale or mistyped link) is
    // dropped like the page drops every other value the game would refuse: the game starts.
    const Options defaults;
    for (auto [flag, value, count, fallback] :
         {std::tuple{"vehicle", &o.vehicle, data->vehicles.size(), defaults.vehicle},
          std::tuple{"animal", &o.animal, data->animals.size(), defaults.animal},
          std::tuple{"cup", &o.cup, data->cups.cups.size(), defaults.cup}}) {
        if (*value <= static_cast<int>(count)) continue;
        if (eng::MainLoopReturnsAtOnce()) {
            eng::PageWarning("kart: the page address's '" + std::string(flag) + "=" + std::to_string(*value) +
                             "' is not a value the game takes (1 to " + std::to_string(count) + "); ignored");
            *value = fallback;
            continue;
        }
        std::cerr << "kart: --" << flag << " must be from 1 to " << count << ", got " << *value << '\n';
        return 2;
    }
    if (!HasDisplay()) {
        std::cerr
            << "kart: no display found (DISPLAY and WAYLAND_DISPLAY are unset). The game needs a window;\n"
               "      for headless runs use kart-sim (kart-sim race --level 1).\n";
        return 1;
    }

    if (eng::MainLoopReturnsAtOnce()) {
        // The page's storage is the only place that outlives it.
        o.dataDir = kBrowserDataDir;
        eng::MountPersistentDirectory(o.dataDir);
    } else if (o.dataDir.empty()) {
        o.dataDir = eng::DefaultDataDirectory(kDataFolder).string();
    }
    auto game = std::make_shared<Game>();
    game->o = o;
    game->script = std::move(script);
    game->width = width;
    game->height = height;
    eng::RunMainLoop([game] {
        const bool more = game->Frame();
        if (!more) eng::ReportFailedExit(game->exitCode);
        return more;
    });
    // In the browser the loop is still running: the page keeps the game alive.
    return game->exitCode;
}
}  // namespace

int main(int argc, char** argv) {
    const int status = Run(argc, argv);
    eng::ReportFailedExit(status);
    return status;
}
