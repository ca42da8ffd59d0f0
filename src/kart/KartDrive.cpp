// The drive step: gravity, motion state, ground alignment, burnout, steering, grip, drive force,
// air levelling, the heading's turn, spin-out braking and the hop's forces.
#include <cmath>

#include "kart/Kart.h"
#include "platform/core/Engine.h"

namespace Torvane {

using eng::Vec3;
using namespace eng::math;

namespace {
constexpr float kBurnoutHysteresis = 0.1f;
constexpr float kBurnoutInput = 0.9f;
constexpr float kBrakeCancelInput = 0.1f;
constexpr float kNoInput = 0.001f;
constexpr float kMaxSideGrip = 0.9f;
}  // namespace

void Kart::ApplyExtraGravity() {
    Accelerate(kUp * gravityAdd);
}

void Kart::UpdateMotionState() {
    const Vec3 v = rb->velocity();
    velMag = Magnitude(v);
    // The old velocity must be saved before it is overwritten. localAccel is therefore the change
    // over one step, not divided by the step's length.
    localVelPrev = localVel;
    localVel = rotator->InverseTransformDirection(v);
    localAccel = localVel - localVelPrev;
}

void Kart::UpdateDirections() {
    forwardDir = rotator->forward();
    upDir = rotator->up();
    rightDir = rotator->right();
}

Kart::DriveInput Kart::FixDriveInput() {
    // Boost can stand in for the pedal, but together they count as at most 1 before the brake is
    // taken off. Accelerator 0.4, reserve 0.5 and boostDrive 1 give 0.9; a full brake then makes
    // it -0.1, which selects reverse.
    targetInput = Clamp01(accelInput + boostReserve * boostDrive) - brakeInput;
    DriveInput in;
    in.topSpeed = targetInput >= 0 ? maxSpeed : -maxReverseSpeed;
    in.boostShare = Clamp01(boostReserve);
    in.boostSpeedAdd = boostSpeedAdd;
    in.groundSpeed = maxGroundSpeed;
    return in;
}

void Kart::ApplyBrakeCancels() {
    if (brakeInput <= kBrakeCancelInput) return;
    if (brakeCancelsBoost) boostReserve = 0;
    if (brakeCancelsDrift) CancelDrift();
}

void Kart::TickTimers() {
    const float dt = Dt();
    // Clamping makes these timers end at exactly 0, which tests such as jumpTime == 0 and
    // wallHitTime != 0 rely on. wallBounceTurn instead shrinks by a share each step: a rate of 5
    // at 0.02 s removes a tenth.
    jumpTime = std::max(0.0f, jumpTime - dt);
    driftSwingTime = std::max(0.0f, driftSwingTime - dt);
    wallBounceTurn = Lerp(wallBounceTurn, 0.0f, wallBounceTurnDecayRate * dt);
    wallHitTime = std::max(0.0f, wallHitTime - dt);
    boostPadTimer = std::max(0.0f, boostPadTimer - dt);
    spinOutGrace = std::max(0.0f, spinOutGrace - dt);
}

void Kart::AlignToGround() {
    // Projecting the heading onto the ground plane keeps the kart's direction while its up vector
    // moves to the ground normal.
    const eng::Quat look = LookRotation(Normalized(ProjectOnPlane(forwardDir, groundNormal)), groundNormal);
    // Dot times velMag is the speed along the normal, so the kart aligns faster as it moves away
    // from the surface. Moving into the surface gives a negative value, which the clamp raises to
    // minRotationRate.
    const float t = Clamp(Dot(Normalized(rb->velocity()), groundNormal) * velMag * rotationRateFactor,
                          minRotationRate, maxRotationRate);
    rotator->SetRotation(Blend(rotator->rotation(), look, t));
    // Turn with a rotating ground body.
    rotator->Rotate(groundAngVel * kRad2Deg * Dt(), eng::Space::World);
    rotator->SetLocalPosition(kZero);
}

Kart::DriveTarget Kart::UpdateBurnoutAndTargets(const DriveInput& in) {
    const float lvz = localVel.z;
    const bool pedalsDown = accelInput > kBurnoutInput && brakeInput > kBurnoutInput;
    // Two limits keep the burnout from flickering: with burnoutSpeedLimit 1 it starts below 0.9
    // and lasts until 1.1.
    const float limit = burnoutSpeedLimit + (burnout ? kBurnoutHysteresis : -kBurnoutHysteresis);
    burnout = grounded && std::fabs(lvz) < limit && pedalsDown;
    if (burnout) return {burnoutSpeed, steerInput};

    DriveTarget out;
    // topSpeed carries the direction, so the input's size is enough: input -0.5 with a reverse
    // limit of 10 gives -5 before boost and the ground factor. Boost always adds forward speed.
    out.speed = in.groundSpeed * (std::fabs(targetInput) * in.topSpeed + in.boostShare * in.boostSpeedAdd);
    const float base = Lerp(maxSteer, minSteer, std::fabs(lvz) / std::max(steerSpeedLimit, 0.01f));
    if (drifting && driftDir != 0) {
        // Always into the drift; the stick only widens or tightens the turn.
        const float dir = static_cast<float>(driftDir);
        // For driftDir 1, stick 1 gives maxDriftAngle, a centred stick the midpoint, and stick -1
        // minDriftAngle.
        out.steer = base * Lerp(minDriftAngle, maxDriftAngle, std::fabs((steerInput + dir) * 0.5f)) * dir;
    } else {
        out.steer = base * steerInput;
        if (grounded) {
            // Steering fades out towards standstill so that a stopped kart does not turn on the
            // spot: with steerSlowLimit 4, a speed of 1 leaves a quarter. A limit of 0 turns the
            // fade off. The sign of lvz reverses the turn when rolling backwards.
            const float fade =
                steerSlowLimit > 0 ? Clamp01(std::fabs(lvz) / std::max(steerSlowLimit, 0.01f)) : 1.0f;
            out.steer *= Sign(lvz) * fade;
        } else {
            out.steer *= (jumped && airGrounded && !leftGroundJump) ? 1.0f : airSteer;
        }
    }
    if (Sign(targetInput) != Sign(lvz) && std::fabs(targetInput) > kNoInput)
        out.steer *= 1 + brakeSteerIncrease;
    return out;
}

void Kart::UpdateTurnSpeed(float steer) {
    targetTurnSpeed = Lerp(targetTurnSpeed, steer, steerRate * kRateScale * Dt());
}

void Kart::ApplySidewaysForce() {
    // The pedal working against the motion costs side grip: the brake when rolling forward, the
    // accelerator otherwise. Full brake at speed 5 with brakeSlipAmount 0.6 gives 1 - 0.3 = 0.7.
    const float m = localVel.z > 0 ? brakeInput : accelInput;
    const float grip = Clamp(1 - m * Clamp01(velMag * 0.1f) * brakeSlipAmount, 0.0f, kMaxSideGrip);
    float side;
    if (grounded || (jumped && airGrounded && !leftGroundJump)) {
        side = localVel.x * sidewaysFriction * (grounded ? maxGroundFriction : 1.0f);
    } else {
        // Air grip is full while the kart is level and drops to zero as its right axis turns
        // vertical.
        side = localVel.x * airSidewaysFriction * (1 - std::fabs(Dot(rightDir, kUp)));
    }
    // The first term is the drift swing, pushing outward at the start of a drift.
    const float swing =
        driftSwingForce * Clamp01(driftSwingTime) * static_cast<float>(driftDir) * -kRateScale;
    Accelerate(rightDir * (swing - grip * side));
}

void Kart::ApplyGroundedForces(float targetSpeed, bool wasGrounded) {
    ApplySuspension();
    // Wheels may still touch just after a hop starts. Clearing jumped or pulling the kart down
    // before the timer ends would cut the hop short.
    if (jumpTime == 0) {
        if (canBoost && jumped && leftGroundJump && airLandBoost > 0 && !spinningOut) {
            // The air time is capped by airLandBoost: 2 s in the air with a cap of 1.5 earns 1.5
            // times boostPower. This must come before jumped and airTime are cleared below.
            AddBoost(boostPower * std::min(airLandBoost, airTime), Clamp01(boostReserve) * airLandBoost);
            boostStartEvent.Invoke();
        }
        jumped = false;
        ApplyGroundStick();
    }
    airTime = 0;
    if (!spinningOut) ApplyDriveForce(targetSpeed);
    const float now = engine().time().sinceLevelLoad();
    // Touchdowns within 0.2 s of the last reported one raise no event, so bouncing does not repeat
    // it.
    if (!wasGrounded && now - lastLandTime >= 0.2f) {
        lastLandTime = now;
        landEvent.Invoke();
    }
}

void Kart::ApplyDriveForce(float targetSpeed) {
    const float lvz = localVel.z;
    const Vec3 w = forwardDir * (targetSpeed - lvz);
    // The push grows with the speed still missing, and acceleration scales it only while gaining
    // speed in the current direction. Target 20 at speed 10 with acceleration 2 gives 20; target
    // 10 at speed 20 gives -10.
    const float a = (std::fabs(targetSpeed) > std::fabs(lvz) && IntSign(targetSpeed) == IntSign(lvz))
                        ? acceleration + Clamp01(boostReserve) * boostAccelAdd
                        : 1.0f;
    const float b = Sign(targetInput) == Sign(lvz) ? 1.0f : brakeForce;
    float c = 1;
    if (targetInput == 0 &&
        (std::fabs(lvz) <= std::fabs(targetSpeed) || IntSign(targetSpeed) != IntSign(lvz)))
        c = coastingFriction;
    // Uphill steeper than the allowance weakens the drive.
    const float s = Clamp01(slopeFriction + 1 - Dot(forwardDir * Sign(targetSpeed), kUp));
    Accelerate(w * a * maxGroundFriction * b * c * s);
    if (std::fabs(targetInput) < kNoInput && velMag < autoStopSpeed)
        Accelerate(-rb->velocity() * autoStopForce);
}

void Kart::ApplyHoverForce() {
    if (jumped && jumpTime == 0) Accelerate(-groundNormal * jumpStickForce * Clamp01(Dot(groundNormal, kUp)));
}

void Kart::FlattenInAir() {
    const eng::Quat level = LookRotation(Normalized(ProjectOnPlane(forwardDir, kUp)), kUp);
    rotator->SetRotation(Blend(rotator->rotation(), level, airFlattenRate * kRateScale * Dt()));
    rotator->SetLocalPosition(kZero);
    // Marks a hop as having really left the ground, which the landing boost requires and which
    // ends full hop steering and grip.
    leftGroundJump = true;
}

void Kart::TurnHeading() {
    rotator->Rotate(kUp, (targetTurnSpeed + wallBounceTurn) * kRateScale * Dt(), eng::Space::Self);
}

void Kart::ApplySpinOutBraking() {
    const Vec3 v = rb->velocity();
    Accelerate(Vec3(-v.x, 0, -v.z) * spinDecel);
}

void Kart::LimitFallSpeed() {
    // With maxFallSpeed 20 and a local y of -25 the push is 5 upwards, just the excess.
    if (!grounded && localVel.y < -maxFallSpeed) Accelerate(kUp * -(maxFallSpeed + localVel.y));
}

void Kart::ApplyHopForce() {
    // Fades over jumpDuration because jumpTime counts down each step.
    if (jumpTime > 0) Accelerate(upDir * jumpForce * jumpTime);
}

}  // namespace Torvane
