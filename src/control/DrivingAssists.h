#pragma once
// The player's driving assists and control layout, kept in the settings store: what a thumb
// player may switch on so that a race needs two fingers at most.
#include <cstdint>

#include "platform/core/Engine.h"

namespace Torvane {

struct DrivingAssists {
    // The throttle is always held; the pedal button is then the brake (and reverse) alone.
    bool autoAccelerate = false;
    // Steering hard above kEasyDriftSpeed starts a drift and holds it while the turn lasts.
    bool easyDrift = false;
    // A little steering away from a wall close ahead to either side.
    bool steeringAssist = false;
    // Steering under the right thumb, pedals under the left.
    bool leftHanded = false;
    // The driving buttons a quarter larger.
    bool largeButtons = false;
    // Whether the player has chosen auto-accelerate (else it follows the device: on where there
    // is only touch).
    bool autoAccelerateChosen = false;

    static constexpr float kEasyDriftSpeed = 12;  // m/s, about 43 km/h
    static constexpr float kEasyDriftHoldSpeed = 6;

    // The engine's assists: loaded from the store on first use, then kept (and changed by the
    // settings and the first race's offer, which also save them).
    static DrivingAssists& Current(eng::Engine& engine);
    // Absent keys read as the defaults (auto-accelerate on for a touch-only device). Without a
    // store: the defaults.
    static DrivingAssists Load(eng::Engine& engine);
    // Writes every field (auto-accelerate counts as chosen from then on). False when the store
    // refused (the red status line says why); the values hold for this run anyway.
    bool Save(eng::Engine& engine);
    // What the player holds with steering alone: the drift to start or keep, given the kart's
    // forward speed and whether it drifts already.
    bool EasyDrift(float steer, float speed, bool drifting) const;
    // The steering with the assist's nudge: `leftGap` and `rightGap` are the distances to a wall
    // ahead on each side (negative: none within reach), `reach` how far was looked.
    float AssistSteer(float steer, float leftGap, float rightGap, float reach) const;
};

}  // namespace Torvane
