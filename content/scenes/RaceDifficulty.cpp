/*
 * Adds a Torvane::CatchUp component to a kart and fills its six settings from the given tuning,
 * unchanged.
 */
#include "content/scenes/RaceDifficulty.h"

#include "control/CatchUp.h"

namespace content {

void AddCatchUp(eng::SceneObject& kart, const CatchUpTuning& t) {
    auto& c = kart.AddComponent<Torvane::CatchUp>();
    c.aheadFrom = t.aheadFrom;
    c.aheadFull = t.aheadFull;
    c.easeOff = t.easeOff;
    c.behindFrom = t.behindFrom;
    c.behindFull = t.behindFull;
    c.push = t.push;
}

}  // namespace content
