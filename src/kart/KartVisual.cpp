// The visible model's pose: drift angle, turn roll, acceleration and boost pitch, the offsets that
// make it rock about its wheels, and the spin-out animation. Also the smoothed visual steering.
// Nothing here moves the kart: the heading and the spin-out braking are drive stages.
#include <cmath>

#include "kart/Kart.h"
#include "platform/core/Engine.h"

namespace Torvane {

using eng::Quat;
using eng::Vec3;
using namespace eng::math;

namespace {
constexpr float kSpinPoseRate = 20.0f;
}  // namespace

void Kart::UpdateVisualSteer() {
    float target;
    if (drifting && driftDir != 0) {
        // The wheels counter-steer against the drift.
        target = -steerInput - static_cast<float>(driftDir);
    } else {
        const float speed = std::fabs(localVel.z);
        target = steerInput * (speed > 0 ? Clamp01(visualSteerSpeedLimit / speed) : 1.0f);
    }
    visualSteer = Lerp(visualSteer, target, visualSteerRate * kRateScale * Dt());
}

void Kart::UpdateVisualTargets() {
    const float dt = Dt();
    const float lvz = localVel.z;
    bool angled = false;
    float a = 0;
    if (drifting && driftDir != 0) {
        const float dir = static_cast<float>(driftDir);
        a = visualDriftFactor * Lerp(minDriftAngle, maxDriftAngle, std::fabs((steerInput + dir) * 0.5f)) *
            dir;
        angled = true;
    } else if (!grounded && canDrift && driftButton && lvz >= minDriftSpeed) {
        // The drift is about to start on landing.
        a = minDriftAngle * steerInput * visualDriftAirFactor;
        angled = true;
    }
    targetForward = angled ? Vec3(std::sin(a), 0, std::cos(a)) : kForward;
    forwardTilt =
        Clamp01(boostReserve - 1) * boostWheelie + Clamp(localAccel.z, -1.0f, 1.0f) * accelTiltAmount;
    const float tilt = Clamp(targetTurnSpeed, -1.0f, 1.0f) * turnTiltAmount *
                           Clamp01(velMag / std::max(0.01f, turnTiltReferenceSpeed)) * Sign(lvz) +
                       Clamp(localAccel.x, -1.0f, 1.0f) * accelTiltAmount;
    sideTilt = Lerp(sideTilt, tilt, turnTiltRate * kRateScale * dt);
    targetForward.y += forwardTilt;
}

void Kart::UpdateVisualPose() {
    const float dt = Dt();
    eng::Transform& holder = *visualHolder;
    const Quat lr = holder.localRotation();
    if (spinningOut) {
        holder.SetLocalRotation(Blend(lr, LookRotation(spinForward, spinUp), dt * kSpinPoseRate));
        holder.SetLocalPosition(Lerp(holder.localPosition(), spinOffset, dt * kSpinPoseRate));
        return;
    }
    // Roll about the tilted model's own forward axis.
    const Quat q = LookRotation(targetForward, kUp) * AngleAxis(-sideTilt, kForward);
    holder.SetLocalRotation(Blend(lr, q, visualRotationRate * kRateScale * dt));

    // Offsets that make the model pivot about its wheels instead of its centre.
    const Quat r = holder.localRotation();
    const Vec3 f = r * kForward;
    const Vec3 n = Normalized(Vec3(0, f.y, f.z));
    const Vec3 g = r * kRight;
    const float pitch = std::atan2(n.y, n.z);
    const float roll = std::atan2(g.y, g.x);
    const float len = pitch > 0 ? backLength : frontLength;
    const float fo = std::tan(pitch) * len;
    const float so = std::tan(roll) * sideWidth * 0.5f;
    holder.SetLocalPosition(
        kUp * (std::fabs(fo) + std::fabs(so) * (invertTurnTiltHeightOffset ? -1.0f : 1.0f)) -
        kRight * so * 2.0f * turnTiltSideOffsetFactor * std::fabs(targetForward.z) - kForward * fo);
    holder.SetPosition(holder.position() - holder.up() * std::fabs(so) * localTiltOffsetCompensation);
}

}  // namespace Torvane
