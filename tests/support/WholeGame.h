#pragma once
// The whole game headless, as the app starts it: every service (a memory store), the persistent
// objects, the menu scenes and the race (autopilot, no presentation), the progress store started.
#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/RaceScene.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/input/ScriptedInput.h"

namespace test {

// Returns the scripted input the game reads.
inline eng::ScriptedInput* StartWholeGame(eng::Engine& engine, eng::HeadlessRunner& run) {
    eng::ScriptedInput* input =
        content::InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = true});
    content::CreatePersistentObjects(engine);
    content::RegisterMenuScenes(engine);
    content::RegisterRaceScene(engine, {.autopilot = true, .presentation = false});
    run.RunFrames(1);
    return input;
}

}  // namespace test
