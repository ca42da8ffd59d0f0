/*
 * Holds the running values as row lists that are expanded once into struct members and again into
 * the kart's named field table, so a new row reaches both. The ground check shows how the values
 * work together: it clears its sums, casts from wheels and corners, and leaves the flags,
 * compression, surface factors and groundNormal for the suspension and ground stick forces. Some
 * values must outlive a step: in the one-cast modes a ground flag is cleared only when the cast
 * returns to the wheel or corner that last found ground.
 */
#pragma once
// What a kart's physics step and its drivers change as it runs (KartState) and the pose of its
// visible model (KartVisualState), apart from its settings (KartTuning.h). Each row:
// F(type, name, initial value, meaning); the rows also name the fields for tools (KartFields.h).
// Units as in KartTuning.h.
#include <vector>

#include "platform/core/Math.h"

// clang-format off
#define TORVANE_KART_MOTION_STATE(F) \
    F(bool, active, true, "input gate: the setters store 0 / false while off") \
    F(float, spinOutGrace, 0, "s: time left in which SpinOut does nothing (after a respawn)") \
    F(eng::Vec3, forwardDir, (eng::Vec3{0.0f}), "the rotator's forward, refreshed at the start of each step") \
    F(eng::Vec3, upDir, (eng::Vec3{0.0f}), "the rotator's up") \
    F(eng::Vec3, rightDir, (eng::Vec3{0.0f}), "the rotator's right") \
    F(int, curCornerCast, 0, "next corner in one-corner mode") \
    F(int, lastGroundedCorner, 0, "corner that last found ground") \
    F(eng::Vec3, localVel, (eng::Vec3{0.0f}), "m/s, rotator frame, moving ground removed; z forward") \
    F(eng::Vec3, localVelPrev, (eng::Vec3{0.0f}), "m/s: last step's localVel") \
    F(eng::Vec3, localAccel, (eng::Vec3{0.0f}), "m/s per step (not per second)") \
    F(float, velMag, 0, "m/s: the body's speed") \
    F(float, targetInput, 0, "combined drive input, -1..1") \
    F(float, maxGroundFriction, 1, "grip factor of the grounded wheels' surfaces") \
    F(float, maxGroundSpeed, 1, "speed factor of the grounded wheels' surfaces") \
    F(float, targetTurnSpeed, 0, "yaw rate, x 100 degrees/s") \
    F(bool, spinningOut, false, "a spin-out is running") \
    F(int, curWheelCast, 0, "next wheel in one-wheel mode") \
    F(int, lastGroundedWheel, 0, "wheel that last found ground") \
    F(bool, grounded, false, "the wheel body casts found ground") \
    F(bool, airGrounded, false, "not grounded, but a corner cast found ground") \
    F(float, compression, 0, "mean extension ratio, 0 = pressed in, 1 = fully extended") \
    F(eng::Vec3, groundNormal, (eng::Vec3{0, 1, 0}), "smoothed ground normal") \
    F(eng::Vec3, rawGroundNormal, (eng::Vec3{0.0f}), "normalised sum of this step's hit normals") \
    F(eng::Vec3, groundVel, (eng::Vec3{0.0f}), "m/s: velocity of a moving ground body") \
    F(eng::Vec3, groundAngVel, (eng::Vec3{0.0f}), "rad/s: its angular velocity") \
    F(float, jumpTime, 0, "s: hop time left, counts down each step") \
    F(bool, jumped, false, "hopped and not yet landed") \
    F(bool, leftGroundJump, false, "fully airborne at some step since the hop") \
    F(float, airTime, 0, "s: since last grounded") \
    F(float, lastLandTime, 0, "s since scene load of the last landEvent") \
    F(bool, drifting, false, "in drift mode") \
    F(int, driftDir, 0, "-1 left, 1 right, 0 none yet") \
    F(bool, driftReleased, false, "drift button released since the last drift began") \
    F(float, driftSwingTime, 0, "s: swing time left at the start of a drift") \
    F(bool, burnout, false, "full throttle and brake near standstill") \
    F(int, boostCount, 0, "levels charged (drift types)") \
    F(float, boostTime, 0, "charge time or fraction (drift types)") \
    F(bool, boostFailed, false, "this drift can no longer charge") \
    F(float, boostReserve, 0, "active boost; above 0 the kart is boosting") \
    F(bool, boostPadUsed, false, "a pad has fired since the kart entered it") \
    F(float, boostPadTimer, 0, "s: before a non-continuous pad fires again") \
    F(bool, validBoost, true, "Manual: this hold may fill the reserve") \
    F(float, wallBounceTurn, 0, "extra yaw rate from a wall hit; decays") \
    F(float, wallHitTime, 0, "s: hit lock-out left")
// The drivers' input, written by the setters.
#define TORVANE_KART_INPUT_STATE(F) \
    F(float, accelInput, 0, "throttle, 0..1") \
    F(float, brakeInput, 0, "brake, 0..1") \
    F(float, steerInput, 0, "-1 left .. 1 right") \
    F(bool, driftButton, false, "drift button held") \
    F(bool, driftButtonDown, false, "went down with the latest setting") \
    F(bool, boostButton, false, "boost button held") \
    F(bool, boostButtonDown, false, "went down with the latest setting")
// The parentheses around each Vec3 default are required: braces do not protect commas in macro
// arguments, so a bare eng::Vec3{0, 1, 0} would be split into three arguments and shift the
// meaning text out of place.
#define TORVANE_KART_VISUAL_STATE(F) \
    F(float, visualSteer, 0, "smoothed steering for the wheels, -1..1") \
    F(float, forwardTilt, 0, "pitch of this step, as a rise of the model's forward") \
    F(float, sideTilt, 0, "smoothed roll, degrees") \
    F(eng::Vec3, targetForward, (eng::Vec3{0, 0, 1}), "local forward the visual model turns toward") \
    F(eng::Vec3, spinForward, (eng::Vec3{0, 0, 1}), "local forward of the model while spinning") \
    F(eng::Vec3, spinUp, (eng::Vec3{0, 1, 0}), "local up of the model while spinning") \
    F(eng::Vec3, spinOffset, (eng::Vec3{0.0f}), "m: local position of the model while spinning")
// clang-format on

#define TORVANE_STATE_MEMBER(T, n, d, meaning) T n = d;

namespace Torvane {

// The ground check subtracts groundVel from localVel in place, so localVel has to be computed
// afresh before it, or the ground's motion would be taken off again and again. It also averages
// compression over the wheels that hit: ratios of 0.2 and 0.6 sum to 0.8 and give 0.4. With no hit
// it stays 0, which then does not mean pressed in.
struct KartState {
    // A row such as F(float, compression, 0, ...) becomes "float compression = 0;" and its meaning
    // text is dropped. Its type also needs ReadValue and ToJson overloads, because the field table
    // uses the same row.
    TORVANE_KART_MOTION_STATE(TORVANE_STATE_MEMBER)
    TORVANE_KART_INPUT_STATE(TORVANE_STATE_MEMBER)
    std::vector<eng::Vec3> cornerCastPoints;   // world: FR, FL, RL, RR corner cast origins
    // Entry i belongs to wheels[i]. The ground check turns it into a world position on each use,
    // and pads a list of the wrong size with zeros, which cast from the rotator's origin.
    std::vector<eng::Vec3> stableWheelPoints;  // the wheels' rest positions, rotator frame
};

// Presentation only: the physics never reads it back, though the step writes it.
struct KartVisualState {
    // The forward and up directions start as unit axes rather than zero, so they describe a valid
    // orientation before a step has written them.
    TORVANE_KART_VISUAL_STATE(TORVANE_STATE_MEMBER)
};

}  // namespace Torvane
