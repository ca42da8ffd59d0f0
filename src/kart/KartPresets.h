#pragma once
// The nine kart tuning assets. Each lists its fields once, below; the struct members (with the
// kart field's type and the kart constructor's default), load, save and JSON all come from that
// list, so they cannot drift apart.
#include <memory>
#include <span>
#include <string>

#include "kart/Kart.h"
#include "kart/KartFieldJson.h"

// clang-format off
#define TORVANE_KART_DIMENSIONS_PRESET(X) \
    X(rotationRateFactor) X(minRotationRate) X(maxRotationRate) X(visualRotationRate) X(airFlattenRate) \
    X(frontLength) X(backLength) X(sideWidth) X(cornerCastSize) X(cornerCastOffset) X(oneCornerCastPerFrame) \
    X(cornerCastDistance) X(spinRate) X(spinHeight)
#define TORVANE_KART_SPEED_PRESET(X) \
    X(maxSpeed) X(maxReverseSpeed) X(acceleration) X(brakeForce) X(coastingFriction) X(slopeFriction) \
    X(autoStopSpeed) X(autoStopForce) X(maxFallSpeed) X(spinDecel)
#define TORVANE_KART_STEER_PRESET(X) \
    X(steerRate) X(maxSteer) X(minSteer) X(airSteer) X(steerSpeedLimit) X(steerSlowLimit) X(brakeSteerIncrease) \
    X(visualSteerRate) X(visualSteerSpeedLimit) X(turnTiltAmount) X(turnTiltReferenceSpeed) X(turnTiltRate) \
    X(turnTiltSideOffsetFactor) X(invertTurnTiltHeightOffset) X(localTiltOffsetCompensation) X(accelTiltAmount) \
    X(sidewaysFriction) X(airSidewaysFriction) X(brakeSlipAmount)
#define TORVANE_KART_SUSPENSION_PRESET(X) \
    X(springForce) X(springDampening) X(springDampVelMin) X(springDampVelMax) X(compressionSpringFactor) \
    X(groundStickForce) X(groundStickCompression)
#define TORVANE_KART_WHEELS_PRESET(X) \
    X(wheelCastMask) X(maxWheelCastHits) X(oneWheelCastPerFrame) X(groundNormalSmoothRate)
#define TORVANE_KART_JUMP_PRESET(X) \
    X(canJump) X(jumpForce) X(jumpDuration) X(jumpStickForce) X(airJumpTimeLimit) X(gravityAdd)
#define TORVANE_KART_DRIFT_PRESET(X) \
    X(canDrift) X(minDriftAngle) X(maxDriftAngle) X(visualDriftFactor) X(visualDriftAirFactor) \
    X(driftSwingDuration) X(driftSwingForce) X(minDriftSpeed) X(wallCollisionCancelsDrift) X(brakeCancelsDrift) \
    X(burnoutSpeed) X(burnoutSpeedLimit)
#define TORVANE_KART_BOOST_PRESET(X) \
    X(boostType) X(canBoost) X(boostSpeedAdd) X(boostAccelAdd) X(boostDrive) X(boostPower) X(maxBoosts) \
    X(autoBoostInterval) X(driftManualBoostLimit) X(driftManualFailCancel) X(boostRate) X(boostBurnRate) \
    X(boostGroundPush) X(boostAirPush) X(airLandBoost) X(driftBoostAdd) X(boostAmount) X(boostAmountLimit) \
    X(boostReserveLimit) X(brakeCancelsBoost) X(wallCollisionCancelsBoost) X(boostWheelie)
#define TORVANE_KART_WALLS_PRESET(X) \
    X(wallFriction) X(wallBounceTurnAmount) X(wallBounceTurnDecayRate) X(minWallHitSpeed) X(wallHitDuration) \
    X(wallCollisionProps) X(localUpWallDotComparison)

// Every preset, in loading order: (class, slot name, operation suffix, field list).
#define TORVANE_KART_PRESETS(P) \
    P(KartDimensionsPreset, dimensionsPreset, DimensionsPreset, TORVANE_KART_DIMENSIONS_PRESET) \
    P(KartSpeedPreset, speedPreset, SpeedPreset, TORVANE_KART_SPEED_PRESET) \
    P(KartSteerPreset, steerPreset, SteerPreset, TORVANE_KART_STEER_PRESET) \
    P(KartSuspensionPreset, suspensionPreset, SuspensionPreset, TORVANE_KART_SUSPENSION_PRESET) \
    P(KartWheelsPreset, wheelsPreset, WheelsPreset, TORVANE_KART_WHEELS_PRESET) \
    P(KartJumpPreset, jumpPreset, JumpPreset, TORVANE_KART_JUMP_PRESET) \
    P(KartDriftPreset, driftPreset, DriftPreset, TORVANE_KART_DRIFT_PRESET) \
    P(KartBoostPreset, boostPreset, BoostPreset, TORVANE_KART_BOOST_PRESET) \
    P(KartWallsPreset, wallsPreset, WallsPreset, TORVANE_KART_WALLS_PRESET)
// clang-format on

namespace Torvane {

// A kart with every default, the source of the presets' defaults.
const Kart& DefaultKart();

#define TORVANE_PRESET_MEMBER(n) decltype(Kart::n) n = DefaultKart().n;
#define TORVANE_DECLARE_PRESET(Name, slot, Op, FIELDS)                  \
    struct Name {                                                       \
        FIELDS(TORVANE_PRESET_MEMBER)                                   \
        static constexpr const char* kName = #Name;                     \
        /* Copies into the kart fields of the same names (and back). */ \
        void LoadInto(Kart& kart) const;                                \
        void SaveFrom(const Kart& kart);                                \
        static std::span<const FieldEntry<Name>> Fields();              \
        friend bool operator==(const Name&, const Name&) = default;     \
    };
TORVANE_KART_PRESETS(TORVANE_DECLARE_PRESET)
#undef TORVANE_DECLARE_PRESET
#undef TORVANE_PRESET_MEMBER

// The presets of one vehicle; any may be absent.
struct KartPresetSet {
#define TORVANE_PRESET_SLOT(Name, slot, Op, FIELDS) std::shared_ptr<Name> slot;
    TORVANE_KART_PRESETS(TORVANE_PRESET_SLOT)
#undef TORVANE_PRESET_SLOT
    void LoadInto(Kart& kart) const;
};

// Reads a preset file: an object whose keys are preset class names ("KartSpeedPreset", ...),
// each holding fields of that preset by name. Fields left out keep their defaults.
// Throws eng::DataError "file: KartSpeedPreset.maxSpeed: what is wrong".
KartPresetSet ReadKartPresetFile(const std::string& path);
KartPresetSet ReadKartPresets(const eng::Json& j, const std::string& source);
eng::Json WriteKartPresets(const KartPresetSet& set);

}  // namespace Torvane
