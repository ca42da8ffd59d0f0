#pragma once
// The kart's tuning, written once: every field with its type, default, unit, range and meaning.
// The table makes the KartTuning struct (the Kart's settings), the nine preset classes
// (KartPresets.h), the kart's fields by name (KartFields.h) and the ranges data files are checked
// against, so none of them can drift from another.
//
// Units: lengths are metres (one world unit is one metre), speeds m/s, accelerations m/s2, times
// s. A blend rate "per 0.01 s" is the share of the blend done per hundredth of a second: the step
// does rate x kRateScale x dt of it (platform/core/Math.h).
#include <span>
#include <string>
#include <string_view>

#include "kart/KartBoostType.h"
#include "kart/Layers.h"
#include "kart/WallCollision.h"
#include "platform/core/Math.h"

// One row: F(type, name, default, unit, (lowest, highest), meaning). The range counts for numbers
// (and each component of a vector); other kinds of value write (0, 0).
// clang-format off
#define TORVANE_KART_DIMENSIONS_TUNING(F) \
    F(float, rotationRateFactor, 10, "per m/s", (0, 1000), "ground alignment blend per m/s of speed along the normal") \
    F(float, minRotationRate, 0.1f, "share per step", (0, 1), "lower clamp of that share per step") \
    F(float, maxRotationRate, 0.3f, "share per step", (0, 1), "upper clamp of that share per step") \
    F(float, visualRotationRate, 0.1f, "per 0.01 s", (0, 1), "visual model turn blend") \
    F(float, airFlattenRate, 0.01f, "per 0.01 s", (0, 1), "levelling in the air") \
    F(float, frontLength, 1, "m", (0, 10), "visual pitch offset arm, nose down") \
    F(float, backLength, 1, "m", (0, 10), "visual pitch offset arm, nose up") \
    F(float, sideWidth, 1, "m", (0, 10), "visual roll offset width") \
    F(eng::Vec3, cornerCastSize, (eng::Vec3{1, 0, 1}), "m", (0, 10), "spread of the 4 corner casts (x, y, z)") \
    F(eng::Vec3, cornerCastOffset, (eng::Vec3{0.0f}), "m", (-10, 10), "centre of the corner casts, rotator frame") \
    F(bool, oneCornerCastPerFrame, false, "", (0, 0), "cast one corner per step instead of four") \
    F(float, cornerCastDistance, 1, "m", (0, 50), "length of a corner cast") \
    F(float, spinRate, 10, "rad/s", (0, 100), "turn rate of a spin-out") \
    F(float, spinHeight, 1, "m", (0, 10), "visual lift of pitch and roll spin-outs")
#define TORVANE_KART_SPEED_TUNING(F) \
    F(float, maxSpeed, 30, "m/s", (0, 200), "forward target speed at full throttle") \
    F(float, maxReverseSpeed, 10, "m/s", (0, 200), "reverse target at full brake (positive)") \
    F(float, acceleration, 1, "", (0, 100), "drive multiplier while speeding up") \
    F(float, brakeForce, 1.5f, "", (0, 100), "drive multiplier against the travel direction") \
    F(float, coastingFriction, 0.5f, "", (0, 100), "drive multiplier with no throttle or brake") \
    F(float, slopeFriction, 0.5f, "", (0, 10), "uphill allowance before the drive weakens") \
    F(float, autoStopSpeed, 1, "m/s", (0, 200), "below it, no input brakes to a stop") \
    F(float, autoStopForce, 1, "1/s", (0, 100), "strength of that stop (x velocity)") \
    F(float, maxFallSpeed, 30, "m/s", (0, 1000), "local fall speed beyond which a counter force acts") \
    F(float, spinDecel, 1, "1/s", (0, 100), "horizontal braking while spinning out")
#define TORVANE_KART_STEER_TUNING(F) \
    F(float, steerRate, 1, "per 0.01 s", (0, 100), "turn speed blend") \
    F(float, maxSteer, 1, "x 100 degrees/s", (0, 20), "turn speed at standstill") \
    F(float, minSteer, 0.5f, "x 100 degrees/s", (0, 20), "turn speed at steerSpeedLimit") \
    F(float, airSteer, 0.5f, "", (0, 20), "steering multiplier in the air") \
    F(float, steerSpeedLimit, 30, "m/s", (0, 200), "forward speed where steering reaches minSteer") \
    F(float, steerSlowLimit, 5, "m/s", (-200, 200), "steering fades below it; 0 or less: no fading") \
    F(float, brakeSteerIncrease, 0.5f, "", (0, 20), "extra steering share while braking against travel") \
    F(float, visualSteerRate, 0.1f, "per 0.01 s", (0, 100), "visualSteer blend") \
    F(float, visualSteerSpeedLimit, 10, "m/s", (0, 200), "speed scale that limits visual steering") \
    F(float, turnTiltAmount, 0, "degrees", (-90, 90), "visual roll per unit of turn speed") \
    F(float, turnTiltReferenceSpeed, 20, "m/s", (0, 200), "speed of full turn tilt") \
    F(float, turnTiltRate, 1, "per 0.01 s", (0, 100), "side tilt blend") \
    F(float, turnTiltSideOffsetFactor, 1, "", (-10, 10), "sideways shift of the model per unit of roll") \
    F(bool, invertTurnTiltHeightOffset, false, "", (0, 0), "lower the model by the roll offset instead of raising it") \
    F(float, localTiltOffsetCompensation, 0, "", (-10, 10), "share of the roll offset taken back along the model's up") \
    F(float, accelTiltAmount, 0, "", (-90, 90), "visual pitch (nose rise) and roll (degrees) per m/s of local acceleration") \
    F(float, sidewaysFriction, 10, "1/s", (0, 1000), "sideways grip on the ground") \
    F(float, airSidewaysFriction, 5, "1/s", (0, 1000), "sideways grip in the air") \
    F(float, brakeSlipAmount, 0, "", (0, 10), "grip lost while braking (or accelerating against travel), 0..1")
#define TORVANE_KART_SUSPENSION_TUNING(F) \
    F(float, springForce, 50, "m/s2", (0, 10000), "spring acceleration along the ground normal") \
    F(float, springDampening, 0.1f, "", (0, 100), "damping per m/s of local vertical speed") \
    F(float, springDampVelMin, -1, "m/s", (-1000, 1000), "lower clamp of the damped vertical speed") \
    F(float, springDampVelMax, 1, "m/s", (-1000, 1000), "upper clamp of the damped vertical speed") \
    F(float, compressionSpringFactor, 0.5f, "", (0, 100), "how much the spring weakens as it extends") \
    F(float, groundStickForce, 100, "m/s2", (0, 10000), "pull that keeps an extended kart down") \
    F(float, groundStickCompression, 0.5f, "of the travel", (0, 1), "extension ratio above which the pull starts")
#define TORVANE_KART_WHEELS_TUNING(F) \
    F(eng::LayerMask, wheelCastMask, layers::kGroundMask, "", (0, 0), "layers that count as ground for every cast") \
    F(int, maxWheelCastHits, 2, "hits", (1, 64), "capacity of each cast hit buffer") \
    F(bool, oneWheelCastPerFrame, false, "", (0, 0), "cast one wheel per step instead of all") \
    F(float, groundNormalSmoothRate, 10, "per s", (0, 1000), "groundNormal blend")
#define TORVANE_KART_JUMP_TUNING(F) \
    F(bool, canJump, true, "", (0, 0), "the drift button starts a hop") \
    F(float, jumpForce, 100, "m/s2 per s", (0, 10000), "upward push per second of hop time left") \
    F(float, jumpDuration, 0.1f, "s", (0, 10), "length of the hop push") \
    F(float, jumpStickForce, 10, "m/s2", (0, 10000), "pull to the ground after a hop, near it") \
    F(float, airJumpTimeLimit, 0.1f, "s", (0, 10), "grace time after leaving the ground for a hop") \
    F(float, gravityAdd, -10, "m/s2", (-1000, 1000), "extra vertical acceleration (negative = down)")
#define TORVANE_KART_DRIFT_TUNING(F) \
    F(bool, canDrift, true, "", (0, 0), "drifting is allowed") \
    F(float, minDriftAngle, 0.5f, "", (0, 20), "drift steering and visual angle, stick against the drift") \
    F(float, maxDriftAngle, 1.5f, "", (0, 20), "drift steering and visual angle, stick into the drift") \
    F(float, visualDriftFactor, 0.5f, "rad", (0, 10), "visual drift angle per unit of drift angle") \
    F(float, visualDriftAirFactor, 0.5f, "", (0, 10), "the same, airborne before the drift starts") \
    F(float, driftSwingDuration, 0.5f, "s", (0, 10), "length of the outward swing when a drift starts") \
    F(float, driftSwingForce, 1, "x 100 m/s2", (0, 1000), "strength of that swing") \
    F(float, minDriftSpeed, 5, "m/s", (0, 200), "forward speed below which a drift ends") \
    F(bool, wallCollisionCancelsDrift, true, "", (0, 0), "a wall contact ends the drift and its charge") \
    F(bool, brakeCancelsDrift, false, "", (0, 0), "braking (input above 0.1) ends the drift") \
    F(float, burnoutSpeed, 1, "m/s", (0, 200), "target speed during a burnout") \
    F(float, burnoutSpeedLimit, 5, "m/s", (0, 200), "forward speed limit to start or keep one")
#define TORVANE_KART_BOOST_TUNING(F) \
    F(KartBoostType, boostType, KartBoostType::DriftAuto, "", (0, 0), "how boost is earned and spent") \
    F(bool, canBoost, true, "", (0, 0), "false: no boost is ever added") \
    F(float, boostSpeedAdd, 10, "m/s", (0, 200), "extra target speed at a reserve of 1 or more") \
    F(float, boostAccelAdd, 1, "", (0, 100), "extra drive multiplier at a reserve of 1 or more") \
    F(float, boostDrive, 1, "", (0, 100), "throttle added per unit of reserve") \
    F(float, boostPower, 1, "", (0, 100), "reserve added per earned boost unit") \
    F(int, maxBoosts, 3, "boosts", (0, 100), "most levels a drift charges (or presses a chain holds)") \
    F(float, autoBoostInterval, 1, "s", (0, 60), "DriftAuto: charge time per level") \
    F(float, driftManualBoostLimit, 0.5f, "s", (0, 60), "DriftManual: charge needed before a press counts") \
    F(bool, driftManualFailCancel, true, "", (0, 0), "DriftManual: a press too early ends the chain") \
    F(float, boostRate, 1, "per s", (0, 100), "charge (drift types) or reserve fill (Manual)") \
    F(float, boostBurnRate, 1, "per s", (0, 100), "reserve drain; Manual: tank drain too") \
    F(float, boostGroundPush, 10, "m/s2", (0, 1000), "push per unit of reserve, on the ground") \
    F(float, boostAirPush, 5, "m/s2", (0, 1000), "push per unit of reserve, in the air") \
    F(float, airLandBoost, 2, "s", (0, 100), "most air time a hop turns into a landing boost") \
    F(float, driftBoostAdd, 1, "per s", (0, 100), "Manual: tank refill per second of drifting") \
    F(float, boostAmount, 10, "", (0, 1000), "Manual: the tank, refilled by drifts, items and pads") \
    F(float, boostAmountLimit, 10, "", (0, 1000), "Manual: tank capacity") \
    F(float, boostReserveLimit, eng::math::kInfinity, "", (0, eng::math::kInfinity), "cap of boostReserve; unbounded unless set (\"Infinity\")") \
    F(bool, brakeCancelsBoost, true, "", (0, 0), "braking (input above 0.1) empties the reserve") \
    F(bool, wallCollisionCancelsBoost, false, "", (0, 0), "a wall contact empties the reserve") \
    F(float, boostWheelie, 0.5f, "", (-90, 90), "visual nose rise per unit of reserve above 1")
#define TORVANE_KART_WALLS_TUNING(F) \
    F(float, wallFriction, 5, "1/s", (0, 1000), "horizontal braking against a wall, on the ground") \
    F(float, wallBounceTurnAmount, 0.5f, "", (-10, 10), "yaw rate per unit of impact") \
    F(float, wallBounceTurnDecayRate, 20, "per s", (0, 1000), "wallBounceTurn decay") \
    F(float, minWallHitSpeed, 5, "m/s", (0, 200), "relative speed above which a contact is a hit") \
    F(float, wallHitDuration, 0.5f, "s", (0, 10), "no new hit reported for this long after one") \
    F(WallDetectProps, wallCollisionProps, WallDetectProps::Default(), "", (0, 0), "wall detection settings; the type counts only at creation") \
    F(bool, localUpWallDotComparison, true, "", (0, 0), "compare contact normals with the kart's up (else world up)")

// Every group, in preset loading order: (preset class, slot name, operation suffix, rows).
#define TORVANE_KART_PRESETS(P) \
    P(KartDimensionsPreset, dimensionsPreset, DimensionsPreset, TORVANE_KART_DIMENSIONS_TUNING) \
    P(KartSpeedPreset, speedPreset, SpeedPreset, TORVANE_KART_SPEED_TUNING) \
    P(KartSteerPreset, steerPreset, SteerPreset, TORVANE_KART_STEER_TUNING) \
    P(KartSuspensionPreset, suspensionPreset, SuspensionPreset, TORVANE_KART_SUSPENSION_TUNING) \
    P(KartWheelsPreset, wheelsPreset, WheelsPreset, TORVANE_KART_WHEELS_TUNING) \
    P(KartJumpPreset, jumpPreset, JumpPreset, TORVANE_KART_JUMP_TUNING) \
    P(KartDriftPreset, driftPreset, DriftPreset, TORVANE_KART_DRIFT_TUNING) \
    P(KartBoostPreset, boostPreset, BoostPreset, TORVANE_KART_BOOST_TUNING) \
    P(KartWallsPreset, wallsPreset, WallsPreset, TORVANE_KART_WALLS_TUNING)
// clang-format on

// A row's struct member, with its default.
#define TORVANE_TUNING_MEMBER(T, n, d, ...) T n = d;
#define TORVANE_TUNING_GROUP_MEMBERS(Name, slot, Op, ROWS) ROWS(TORVANE_TUNING_MEMBER)

namespace Torvane {

// The kart's settings: scene-set or loaded from presets, read by the physics step, never written
// by it.
struct KartTuning {
    TORVANE_KART_PRESETS(TORVANE_TUNING_GROUP_MEMBERS)
};

// A tuning number's range, unit and meaning, as data files are checked against it.
struct TuningRange {
    const char* field;
    float lo, hi;         // hi may be infinity (a limit that may be left open)
    const char* unit;     // for messages and readers of the table; empty when the number has none
    const char* meaning;  // empty for the few numbers of other objects listed beside the kart's
};

// The range of a field by name, or nullptr for a value without one (state, switches, names).
const TuningRange* FindTuningRange(std::string_view field);
// Every range: the kart's tuning numbers in preset order, then those of the track objects
// (surfaces, boost pads, hazards, physics materials) and the wall detection settings.
std::span<const TuningRange> TuningRanges();

// Throws FieldError ("must lie within lo..hi unit, got v") when `value` lies outside the range of `field`.
void CheckTuningRange(std::string_view field, float value);
void CheckTuningRange(std::string_view field, int value);
void CheckTuningRange(std::string_view field, const eng::Vec3& value);
// Numbers only: other kinds of values have no range.
template <class T>
void CheckTuningRange(std::string_view, const T&) {}

}  // namespace Torvane
