#pragma once
// The race as the layers below the race flow see it: the player's kart object, the missile
// stock that the missile buttons spend, and whether the race stands paused. The race controller
// (flow/GameplayController) is the one implementation; it registers itself as its engine's race when it is
// created, so the player's input, the chase camera and the stand-in drivers reach the race without knowing
// the flow layer.
#include <cstdint>

#include "platform/core/Engine.h"

namespace Torvane {

class RaceLink : public eng::Component {
public:
    // The engine's current race, empty outside a race scene (tests, tools, menus).
    static eng::Ref<RaceLink>& instance(eng::Engine& engine) { return engine.Local<eng::Ref<RaceLink>>(); }

    eng::Ref<eng::SceneObject> player;
    int32_t missile1 = 2, missile2 = 2, missile3 = 2;
    // False while the start countdown runs: the on-screen controls are hidden then, so no other
    // input drives or fires either, and every kind of input gets the same start.
    bool controlsLive = true;

    // Redraws the counts and enables each missile button while its count is not 0.
    virtual void UpdateMissileInventory() = 0;
    // The pause panel is up: nothing drives.
    virtual bool paused() const = 0;
};

}  // namespace Torvane
