#pragma once
// The "Gameplay" scene: the race controller with all its scene values, one vehicle per garage
// vehicle, the eleven levels and the free-mode arena, items, the input manager, the race screen.
#include "content/scenes/RaceData.h"
#include "control/ThumbDriver.h"
#include "platform/core/Engine.h"

namespace content {

struct RaceSceneOptions {
    bool autopilot = false;    // the player's kart drives itself
    float autopilotStart = 4;  // seconds after the scene starts (the countdown) that it sets off
    bool thumbDriver = false;  // the player's kart is driven through the touch buttons, as a person would
    Torvane::ThumbSkill thumbSkill{};
    bool presentation = true;  // camera effects, sounds and tire marks (off for fast simulation)
    int computerKarts = -1;    // benchmarks: this many computer karts instead of the level's own
};

void RegisterRaceScene(eng::Engine& engine, const RaceSceneOptions& options = {});

}  // namespace content
