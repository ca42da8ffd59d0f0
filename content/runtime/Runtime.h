#pragma once
// Puts together an engine with every service the game needs, headless (tests, kart-sim) or for
// the window (the game), and the persistent objects the first scene carries.
#include <string>

#include "platform/core/Engine.h"

namespace eng {
class ScriptedInput;
}

namespace content {

struct RuntimeOptions {
    bool headless = true;
    // Windowed runs: the window's size and mode.
    int windowWidth = 1280, windowHeight = 720;
    bool fullscreen = false;
    bool vsync = true;
    float maxPixelRatio = 3.0f;  // the browser's canvas (WindowConfig::maxPixelRatio)
    // Where the progress store lives (the app chooses it; see apps/kart); not read with memoryStore.
    std::string dataDir;
    bool memoryStore = false;
};

// Returns the scripted input backend of a headless engine (nullptr otherwise). Throws
// eng::StoreError (before anything else is installed) when the progress store cannot be opened
// at all; a save that can only be read is installed read-only.
eng::ScriptedInput* InstallServices(eng::Engine& engine, const RuntimeOptions& options);

// The objects that live for the whole run: the progress store and the ad holder. The splash
// scene carries them in the game; tools that start elsewhere create them with this.
void CreatePersistentObjects(eng::Engine& engine);

}  // namespace content
