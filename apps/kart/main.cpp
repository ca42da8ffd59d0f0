// kart: the game in a window.
//   kart                       starts at the splash
//   kart --level 3             straight into a race (with --mode, --environment, --vehicle, --animal)
//   kart --autopilot --frames 600 --screenshot race.png
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "content/data/GameData.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/RaceScene.h"
#include "platform/app/CommandLine.h"
#include "platform/render/Renderer.h"
#include "progress/PlayerPrefsController.h"

namespace {

struct Options {
    int level = 0, mode = 2, environment = 1, vehicle = 1, animal = 1;
    bool autopilot = false;
    int frames = 0;
    std::string screenshot;
    std::string window = "1280x720";
    bool fullscreen = false;
    std::string dataDir;
    uint64_t seed = 0;
    std::string scene;
    bool dev = false;
    bool novsync = false;
};

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool ParseSize(const std::string& s, int& w, int& h) {
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240 && w <= 7680 && h <= 4320;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    eng::CommandLine app{"Kart racer"};
    app.add_option("--level", o.level, "Start straight in a race on this level (1-11)");
    app.add_option("--mode", o.mode, "Race mode: 1 = free mode, anything else level mode");
    app.add_option("--environment", o.environment, "Environment: 1 day, 2 dusk");
    app.add_option("--vehicle", o.vehicle, "Vehicle number (1-based)");
    app.add_option("--animal", o.animal, "Animal number (1-based)");
    app.add_flag("--autopilot", o.autopilot, "The player's kart drives itself");
    app.add_option("--frames", o.frames, "Quit after this many frames");
    app.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file");
    app.add_option("--window", o.window, "Window size, e.g. 1280x720");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    app.add_option("--data-dir", o.dataDir, "Where progress is stored");
    app.add_option("--seed", o.seed, "Random seed (default: from the clock)");
    app.add_option("--scene", o.scene, "Start on this scene instead of the splash");
    app.add_flag("--dev", o.dev, "Development mode");
    app.add_flag("--no-vsync", o.novsync, "Render as fast as possible");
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
    if (!HasDisplay()) {
        std::cerr
            << "kart: no display found (DISPLAY and WAYLAND_DISPLAY are unset). The game needs a window;\n"
               "      for headless runs use kart-sim (kart-sim race --level 1).\n";
        return 1;
    }
    const content::RaceData* data = nullptr;
    try {
        data = &content::LoadRaceData();
    } catch (const eng::DataError& e) {
        std::cerr << "kart: " << e.what() << '\n';
        return 2;
    }
    bool straightToRace = o.level > 0 || o.mode == 1;
    if (straightToRace) {
        if (o.mode != 1 && o.level > content::kLevelCount) {
            std::cerr << "kart: --level must be from 1 to " << content::kLevelCount << '\n';
            return 2;
        }
        if (o.vehicle < 1 || o.vehicle > static_cast<int>(data->vehicles.size()) || o.animal < 1 ||
            o.animal > static_cast<int>(data->animals.size())) {
            std::cerr << "kart: --vehicle and --animal must name a vehicle and an animal from 1\n";
            return 2;
        }
    }

    uint64_t seed =
        o.seed ? o.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    eng::Engine engine({.seed = seed, .physicsStep = 0.02f, .developmentMode = o.dev});
    try {
        content::InstallServices(engine, {.headless = false,
                                          .windowWidth = width,
                                          .windowHeight = height,
                                          .fullscreen = o.fullscreen,
                                          .vsync = !o.novsync,
                                          .dataDir = o.dataDir,
                                          .memoryStore = false});
    } catch (const std::exception& e) {
        std::cerr << "kart: cannot open the game window: " << e.what() << '\n';
        return 1;
    }
    content::RegisterMenuScenes(engine);
    content::RegisterRaceScene(engine, {.autopilot = o.autopilot, .presentation = true});

    std::string first = o.scene;
    if (first.empty()) first = straightToRace || !engine.scenes().Has("Splash") ? "Gameplay" : "Splash";
    if (!engine.scenes().Has(first)) {
        std::cerr << "kart: there is no scene named " << first << '\n';
        return 2;
    }
    content::CreatePersistentObjects(engine);
    engine.Frame(0);  // the progress store starts up
    auto& prefs = *PlayerPrefsController::instance(engine);
    if (first == "Gameplay") {
        prefs.currentMode = o.mode;
        prefs.currentLevel = std::max(1, o.level);
        prefs.currentEnvironment = o.environment;
        prefs.currentPlayer = o.vehicle;
        prefs.currentAnimal = o.animal;
    }
    engine.scenes().Load(first);

    auto& renderer = engine.Service<eng::Renderer>();
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; !engine.quitRequested(); ++frame) {
        if (o.frames > 0 && frame + 1 == o.frames && !o.screenshot.empty())
            renderer.RequestScreenshot(o.screenshot);
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Frame(frame == 0 ? 1.0f / 60.0f : dt);
        if (o.frames > 0 && frame + 1 >= o.frames) break;
    }
    return 0;
}
