#pragma once
// The start boost and the slipstream on a race kart, with the air lines that show the slipstream.
#include "content/data/RacingMoves.h"
#include "platform/core/Engine.h"

namespace content {

struct RacingMovesOptions {
    bool computer = false;
    float startChance = 0.5f;  // a computer driver's share of timed starts
    bool presentation = true;  // the air lines
};

void AddRacingMoves(eng::SceneObject& kart, const RacingMovesTuning& tuning,
                    const RacingMovesOptions& options);

}  // namespace content
