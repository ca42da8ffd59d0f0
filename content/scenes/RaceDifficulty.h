#pragma once
// What the chosen difficulty adds to a computer kart beyond its speed.
#include "content/data/Difficulties.h"
#include "platform/core/Engine.h"

namespace content {

// The catch-up of `tuning` on a computer kart (one with its route keeping already).
void AddCatchUp(eng::SceneObject& kart, const CatchUpTuning& tuning);

}  // namespace content
