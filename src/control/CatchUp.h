#pragma once
// Keeps a computer kart within reach of the player: far ahead along the route it gives up some
// of its top speed, far behind it gains a little, in between it races as tuned. It changes only
// the kart's `maxSpeed`, from the value its presets gave it, so a boost, a surface or a spin-out
// acts on it as on any kart. Once the player has finished (or there is no player on the route)
// the kart races as tuned.
#include "platform/core/Engine.h"

namespace Torvane {

class Kart;
class RouteProgress;

class CatchUp : public eng::Component {
public:
    eng::Ref<Kart> kart;                      // found on the object when not set
    eng::Ref<RouteProgress> progress;         // this kart's; found on the object when not set
    eng::Ref<RouteProgress> rival;            // the player's; found through the race when not set
    float aheadFrom = 30, aheadFull = 120;    // m of route ahead of the player
    float easeOff = 0.1f;                     // share of top speed given up from aheadFull on
    float behindFrom = 40, behindFull = 150;  // m of route behind the player
    float push = 0.04f;                       // share of top speed added from behindFull on

    float factor = 1;  // state: on the tuned top speed, this step

    // The factor for a kart `gap` metres of route ahead of the player (negative: behind).
    float FactorAt(float gap) const;

protected:
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    float tunedSpeed_ = 0;
};

}  // namespace Torvane
