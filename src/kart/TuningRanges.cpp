/*
 * Holds the allowed range of each listed tuning field and rejects values outside it. The
 * CheckTuningRange overloads look a field up by name and pass its value, or each component of a
 * vector, to one shared check. That check returns quietly or throws a FieldError whose text gives
 * the range, unit and offending value. Names without an entry are accepted with any value, so a
 * field is limited only once it has a row in the table.
 */
#include "kart/TuningRanges.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "kart/KartFieldJson.h"

namespace Torvane {

namespace {

// As an upper bound this admits infinity itself, since the comparison is inclusive. Rows with
// finite bounds reject an infinite value.
constexpr float kOpen = std::numeric_limits<float>::infinity();

// clang-format off
// Field, lowest, highest, unit. Kart fields first (preset order), then the track objects'.
constexpr TuningRange kRanges[] = {
    // KartDimensionsPreset
    {"rotationRateFactor", 0, 1000, ""},
    {"minRotationRate", 0, 1, "blend per step"},
    {"maxRotationRate", 0, 1, "blend per step"},
    {"visualRotationRate", 0, 1, "blend per step"},
    {"airFlattenRate", 0, 1, "blend per step"},
    {"frontLength", 0, 10, "m"},
    {"backLength", 0, 10, "m"},
    {"sideWidth", 0, 10, "m"},
    {"cornerCastSize", 0, 10, "m"},
    {"cornerCastOffset", -10, 10, "m"},
    {"cornerCastDistance", 0, 50, "m"},
    {"spinRate", 0, 100, "rad/s"},
    {"spinHeight", 0, 10, "m"},
    // KartSpeedPreset
    {"maxSpeed", 0, 200, "m/s"},
    {"maxReverseSpeed", 0, 200, "m/s"},
    {"acceleration", 0, 100, ""},
    {"brakeForce", 0, 100, ""},
    {"coastingFriction", 0, 100, ""},
    {"slopeFriction", 0, 10, ""},
    {"autoStopSpeed", 0, 200, "m/s"},
    {"autoStopForce", 0, 100, ""},
    {"maxFallSpeed", 0, 1000, "m/s"},
    {"spinDecel", 0, 100, ""},
    // KartSteerPreset
    {"steerRate", 0, 100, ""},
    {"maxSteer", 0, 20, "x 100 degrees/s"},
    {"minSteer", 0, 20, "x 100 degrees/s"},
    {"airSteer", 0, 20, "x 100 degrees/s"},
    {"steerSpeedLimit", 0, 200, "m/s"},
    {"steerSlowLimit", -200, 200, "m/s"},
    {"brakeSteerIncrease", 0, 20, ""},
    {"visualSteerRate", 0, 100, ""},
    {"visualSteerSpeedLimit", 0, 200, "m/s"},
    {"turnTiltAmount", -90, 90, "degrees"},
    {"turnTiltReferenceSpeed", 0, 200, "m/s"},
    {"turnTiltRate", 0, 100, ""},
    {"turnTiltSideOffsetFactor", -10, 10, ""},
    {"localTiltOffsetCompensation", -10, 10, "m"},
    {"accelTiltAmount", -90, 90, "degrees"},
    {"sidewaysFriction", 0, 1000, ""},
    {"airSidewaysFriction", 0, 1000, ""},
    {"brakeSlipAmount", 0, 10, ""},
    // KartSuspensionPreset
    {"springForce", 0, 10000, ""},
    {"springDampening", 0, 100, ""},
    {"springDampVelMin", -1000, 1000, "m/s"},
    {"springDampVelMax", -1000, 1000, "m/s"},
    {"compressionSpringFactor", 0, 100, ""},
    {"groundStickForce", 0, 10000, ""},
    {"groundStickCompression", 0, 1, "of the travel"},
    // KartWheelsPreset
    {"maxWheelCastHits", 1, 64, "hits"},
    {"groundNormalSmoothRate", 0, 1000, ""},
    // KartJumpPreset
    {"jumpForce", 0, 10000, ""},
    {"jumpDuration", 0, 10, "s"},
    {"jumpStickForce", 0, 10000, ""},
    {"airJumpTimeLimit", 0, 10, "s"},
    {"gravityAdd", -1000, 1000, "m/s^2"},
    // KartDriftPreset
    {"minDriftAngle", 0, 20, ""},
    {"maxDriftAngle", 0, 20, ""},
    {"visualDriftFactor", 0, 10, ""},
    {"visualDriftAirFactor", 0, 10, ""},
    {"driftSwingDuration", 0, 10, "s"},
    {"driftSwingForce", 0, 1000, ""},
    {"minDriftSpeed", 0, 200, "m/s"},
    {"burnoutSpeed", 0, 200, "m/s"},
    {"burnoutSpeedLimit", 0, 200, "m/s"},
    // KartBoostPreset
    {"boostSpeedAdd", 0, 200, "m/s"},
    {"boostAccelAdd", 0, 100, ""},
    {"boostDrive", 0, 100, ""},
    {"boostPower", 0, 100, ""},
    {"maxBoosts", 0, 100, "boosts"},
    {"autoBoostInterval", 0, 60, "s"},
    {"driftManualBoostLimit", 0, 60, "s"},
    {"boostRate", 0, 100, "per s"},
    {"boostBurnRate", 0, 100, "per s"},
    {"boostGroundPush", 0, 1000, "m/s"},
    {"boostAirPush", 0, 1000, "m/s"},
    {"airLandBoost", 0, 100, ""},
    {"driftBoostAdd", 0, 100, ""},
    {"boostAmount", 0, 1000, ""},
    {"boostAmountLimit", 0, 1000, ""},
    {"boostReserveLimit", 0, kOpen, ""},  // "Infinity": no limit
    {"boostWheelie", -90, 90, "degrees"},
    // KartWallsPreset
    {"wallFriction", 0, 1000, ""},
    {"wallBounceTurnAmount", -10, 10, ""},
    {"wallBounceTurnDecayRate", 0, 1000, "per s"},
    {"minWallHitSpeed", 0, 200, "m/s"},
    {"wallHitDuration", 0, 10, "s"},
    {"wallDotLimit", -1, 1, "cosine"},
    // Ground surfaces
    {"friction", 0, 10, ""},
    {"speed", 0.01f, 10, "x the kart's top speed"},
    // Boost pads, hazards, physics materials
    {"boostForce", 0, 1000, "m/s"},
    {"delayInterval", 0, 3600, "s"},
    {"spinCount", 1, 16, "turns"},
    {"dynamicFriction", 0, 10, ""},
    {"staticFriction", 0, 10, ""},
    {"bounciness", 0, 1, ""},
};
// clang-format on

std::string Number(float v) {
    // Infinity is spelled out because printf would give "inf", which does not match the spelling
    // used for the unlimited setting.
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // Six significant digits hide float noise: 0.01f, stored as roughly 0.0099999998, prints as
    // 0.01.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// `at` is the position inside the field and becomes the error's path; it is empty for a plain
// number.
void Check(const TuningRange& r, float value, const std::string& at) {
    // Both bounds are inclusive. The test asks for "inside" rather than "outside" so that NaN,
    // which fails every such comparison, falls through to the error. Rewriting it as value < lo ||
    // value > hi would let NaN pass.
    if (value >= r.lo && value <= r.hi) return;
    // Appended piece by piece: g++ 12 misreads some operator+ chains as overlapping copies.
    std::string what = "must lie within ";
    what += Number(r.lo);
    what += "..";
    what += Number(r.hi);
    // An empty unit adds no trailing space: friction at 12 gives "must lie within 0..10, got 12",
    // while jumpDuration at 12 gives "must lie within 0..10 s, got 12".
    if (*r.unit) {
        what += ' ';
        what += r.unit;
    }
    what += ", got ";
    what += Number(value);
    throw FieldError(at, what);
}

}  // namespace

// The span views the static table, so it stays valid for the whole run and keeps the table's
// order.
std::span<const TuningRange> TuningRanges() {
    return kRanges;
}

// Matches the exact, case-sensitive name by linear search. The name alone is the key, with no
// class in front, so two classes that use the same field name share one range, and a second row
// for a name would never be reached.
const TuningRange* FindTuningRange(std::string_view field) {
    for (const TuningRange& r : kRanges)
        if (field == r.field) return &r;
    return nullptr;
}

// A field without a row, such as one added to a preset list but not to the table, passes
// unchecked.
void CheckTuningRange(std::string_view field, float value) {
    if (const TuningRange* r = FindTuningRange(field)) Check(*r, value, "");
}

// Large integers may round when converted to float, but the finite bounds are at most 10000, far
// below where that starts, so the outcome is unaffected.
void CheckTuningRange(std::string_view field, int value) {
    if (const TuningRange* r = FindTuningRange(field)) Check(*r, static_cast<float>(value), "");
}

// One range serves all three components, and the first one outside it throws. A cornerCastSize of
// (0.5, -1, 20) stops at index 1 with path "[1]" and "must lie within 0..10 m, got -1"; the 20 is
// not reported.
void CheckTuningRange(std::string_view field, const eng::Vec3& value) {
    if (const TuningRange* r = FindTuningRange(field))
        for (int i = 0; i < 3; ++i) {
            std::string at = "[";
            at += std::to_string(i);
            at += ']';
            Check(*r, value[i], at);
        }
}

}  // namespace Torvane
