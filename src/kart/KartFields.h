#pragma once
// The kart's public fields by name, for tools and data files (the scenario runner's `set` and
// `record`). Tuning fields come from the preset lists, so the names are the same everywhere.
#include <span>
#include <string_view>

#include "kart/KartPresets.h"

// clang-format off
// Public state and inputs that no preset holds.
#define TORVANE_KART_STATE_FIELDS(X) \
    X(active) X(forwardDir) X(upDir) X(rightDir) X(curCornerCast) X(lastGroundedCorner) \
    X(localVel) X(localVelPrev) X(localAccel) X(velMag) X(targetInput) X(maxGroundFriction) X(maxGroundSpeed) \
    X(targetTurnSpeed) X(visualSteer) X(forwardTilt) X(sideTilt) \
    X(spinningOut) X(spinForward) X(spinUp) X(spinOffset) \
    X(curWheelCast) X(lastGroundedWheel) X(grounded) X(airGrounded) X(compression) X(groundNormal) \
    X(rawGroundNormal) X(groundVel) X(groundAngVel) \
    X(jumpTime) X(jumped) X(leftGroundJump) X(airTime) \
    X(drifting) X(driftDir) X(driftReleased) X(driftSwingTime) X(burnout) X(targetForward) \
    X(boostCount) X(boostTime) X(boostFailed) X(boostReserve) X(boostPadUsed) X(boostPadTimer) X(validBoost) \
    X(wallBounceTurn) X(wallHitTime) \
    X(accelInput) X(brakeInput) X(steerInput) X(driftButton) X(driftButtonDown) X(boostButton) \
    X(boostButtonDown) X(lastLandTime)
// clang-format on

namespace Torvane {

std::span<const FieldEntry<Kart>> KartFields();
inline const FieldEntry<Kart>* FindKartField(std::string_view name) {
    return FindField(KartFields(), name);
}

}  // namespace Torvane
