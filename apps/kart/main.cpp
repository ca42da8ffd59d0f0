// kart: the game in a window, or in the browser's page (the same program built with emscripten;
// the page turns its address's ?level=3&mode=2 into these flags).
//   kart                       starts at the splash
//   kart --level 3             straight into a race (with --mode, --environment, --vehicle, --animal)
//   kart --autopilot --frames 600 --screenshot race.png
//   kart --level 2 --inputs drive.json       the player's kart driven by a timed script
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "content/data/GameData.h"
#include "content/runtime/PlayerScript.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/RaceScene.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/MainLoop.h"
#include "platform/app/PageProbe.h"
#include "platform/render/Renderer.h"
#include "platform/store/BrowserStorage.h"
#include "platform/store/SettingsStore.h"
#include "progress/PlayerPrefsController.h"

namespace {

struct Options {
    int level = 0, mode = 2, environment = 1, vehicle = 1, animal = 1;
    bool autopilot = false;
    std::string inputs;
    int frames = 0;
    std::string screenshot;
    std::string window = "1280x720";
    bool fullscreen = false;
    std::string dataDir;
    uint64_t seed = 0;
    std::string scene;
    bool dev = false;
    bool novsync = false;
    float maxPixelRatio = 2.0f;
};

// The browser's file system keeps this folder in the page's storage (IndexedDB).
constexpr const char* kBrowserDataDir = "/progress";

bool HasDisplay() {
    if (eng::MainLoopReturnsAtOnce()) return true;  // the browser: the page's canvas
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// "WxH" in decimal digits and nothing else ("1280x720junk" or "+1280x 720" are typos, not sizes).
bool ParseSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    auto whole = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return true;
    };
    return x != std::string::npos && whole(s.substr(0, x), w) && whole(s.substr(x + 1), h) && w >= 320 &&
           h >= 240 && w <= 7680 && h <= 4320;
}

// Empty when a PNG can be written at `path`, else why not: checked before the window opens, so a
// typo costs no run.
std::string ScreenshotProblem(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    fs::path dir = p.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    if (p.filename().empty() || fs::is_directory(p, ec)) return "names a folder, not a file";
    // Writing to a pipe waits for a reader that may never come; a device is no picture file.
    if (fs::exists(fs::symlink_status(p, ec)) && !fs::is_regular_file(p, ec)) return "is not a regular file";
    if (!fs::is_directory(dir, ec)) return "'" + dir.string() + "' is not an existing folder";
    if (::access(dir.c_str(), W_OK) != 0) return "'" + dir.string() + "' cannot be written";
    return {};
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
        content::RegisterMenuScenes(e, {.exitButton = eng::Application::CanQuit()});
        content::RegisterRaceScene(e, {.autopilot = o.autopilot, .presentation = true});

        const bool straightToRace = o.level > 0 || o.mode == 1;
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
        if (first == "Gameplay") {
            prefs.currentMode = o.mode;
            prefs.currentLevel = std::max(1, o.level);
            prefs.currentEnvironment = o.environment;
            prefs.currentPlayer = o.vehicle;
            prefs.currentAnimal = o.animal;
        }
        e.scenes().Load(first);
        e.scenes().sceneLoaded.AddListener([this](const std::string&) { raceSeconds = 0; });
        renderer = &e.Service<eng::Renderer>();
        last = std::chrono::steady_clock::now();
        return true;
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
        // A scripted run steps a fixed sixtieth of a second a frame, so that it replays exactly.
        const float frameSeconds = frame == 0 || script ? 1.0f / 60.0f : dt;
        if (script && engine->scenes().activeScene() == "Gameplay") {
            for (const std::string& missed : script->Advance(*engine, raceSeconds))
                std::cerr << "kart: " << o.inputs << ": t=" << raceSeconds << ": no " << missed
                          << " button to press\n";
            raceSeconds += frameSeconds;
        }
        engine->Frame(frameSeconds);
        if (++frame == 1) eng::MarkFirstFrameDrawn();
        const bool goOn = !(o.frames > 0 && frame >= o.frames) && !engine->quitRequested();
        if (!goOn && !o.screenshot.empty() && renderer->screenshotsSaved() == 0) {
            const std::string& why = renderer->screenshotError();
            std::cerr << "kart: the screenshot was not written: "
                      << (why.empty() ? "the game ended before its last frame" : why) << '\n';
            exitCode = 1;
        }
        return goOn;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    eng::CommandLine app{"Kart racer"};
    // Every number is checked here; a value out of range ends the game with status 2.
    app.add_option("--level", o.level, "Start straight in a race on this level (1-11; 0: the splash)")
        ->transform(eng::WholeRange(0, content::kLevelCount));
    app.add_option("--mode", o.mode, "Race mode: 1 = free mode, 2 = level mode")
        ->transform(eng::WholeRange(1, 2));
    app.add_option("--environment", o.environment, "Environment: 1 day, 2 dusk")
        ->transform(eng::WholeRange(1, 2));
    app.add_option("--vehicle", o.vehicle, "Vehicle number (1-based)")->transform(eng::WholeRange(1, 1000));
    app.add_option("--animal", o.animal, "Animal number (1-based)")->transform(eng::WholeRange(1, 1000));
    app.add_flag("--autopilot", o.autopilot, "The player's kart drives itself");
    app.add_option("--inputs", o.inputs,
                   "Drive the player's kart from this timed script (JSON); frames then step 1/60 s each");
    app.add_option("--frames", o.frames, "Quit after this many frames (0: run until closed)")
        ->transform(eng::WholeRange(0, 100000000));
    app.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file");
    app.add_option("--window", o.window, "Window size, e.g. 1280x720");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    app.add_option("--data-dir", o.dataDir, "Where progress is stored");
    app.add_option("--seed", o.seed, "Random seed (default: from the clock)")->transform(eng::Digits());
    app.add_option("--scene", o.scene, "Start on this scene instead of the splash");
    app.add_flag("--dev", o.dev, "Development mode");
    app.add_flag("--no-vsync", o.novsync, "Render as fast as possible");
    app.add_option("--max-pixel-ratio", o.maxPixelRatio,
                   "Browser: draw at most this many pixels per CSS pixel (default 2)")
        ->check(eng::FiniteRange(0.5, 8));
    try {
        app.parse(argc, argv);
    } catch (const eng::CommandLineError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    int width = 1280, height = 720;
    if (!ParseSize(o.window, width, height)) {
        std::cerr << "kart: --window must look like 1280x720, got " << o.window << '\n';
        return 2;
    }
    if (!o.screenshot.empty()) {
        if (o.frames == 0) {
            std::cerr << "kart: --screenshot needs --frames N (the last frame is the one written)\n";
            return 2;
        }
        if (std::string why = ScreenshotProblem(o.screenshot); !why.empty()) {
            std::cerr << "kart: --screenshot " << o.screenshot << ": " << why << '\n';
            return 2;
        }
    }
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
    if (o.vehicle > static_cast<int>(data->vehicles.size()) ||
        o.animal > static_cast<int>(data->animals.size())) {
        std::cerr << "kart: --vehicle must be from 1 to " << data->vehicles.size()
                  << " and --animal from 1 to " << data->animals.size() << '\n';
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
    }
    auto game = std::make_shared<Game>();
    game->o = o;
    game->script = std::move(script);
    game->width = width;
    game->height = height;
    eng::RunMainLoop([game] { return game->Frame(); });
    // In the browser the loop is still running: the page keeps the game alive.
    return game->exitCode;
}
