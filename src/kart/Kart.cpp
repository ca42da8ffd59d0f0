/*
 * Prepares a kart at creation, stores the drivers' inputs and sets the order of the frame and
 * physics updates. The input setters only store clamped values, which the updates read later; an
 * inactive kart stores zeros. The physics step is a chain in which stages read fields that earlier
 * ones wrote: motion and directions first, then the ground check, then targets, forces and the
 * visible pose. Forces go to the rigid body and turns to the rotator, so moving a stage changes
 * what the later ones see.
 */
#include "kart/Kart.h"

#include "kart/KartWheel.h"
#include "platform/core/Engine.h"

namespace Torvane {

using eng::Vec3;
using namespace eng::math;

Kart::Kart() = default;
Kart::~Kart() = default;

void Kart::OnCreate() {
    tr = &transform();
    rb = GetComponent<eng::Rigidbody>();
    // The body only translates: all turning is done by the rotator.
    if (rb) rb->SetFreezeRotation(true);
    cornerCastPoints.assign(4, Vec3(0.0f));
    stableWheelPoints.clear();
    for (const auto& wheel : wheels) {
        // A missing wheel still adds a zero point, so stableWheelPoints keeps the same indices as
        // wheels.
        Vec3 p(0.0f);
        if (wheel && rotator) p = rotator->InverseTransformPoint(wheel->transform().position());
        stableWheelPoints.push_back(p);
    }
    wallDetector = WallCollision::CreateFromType(wallCollisionProps.wallDetectionType);
    SizeHitBuffers();
}

void Kart::OnStart() {
    // A kart transform with fewer than three children is a scene error; GetChild throws.
    Hitparticle1 = &transform().GetChild(1).object();
    Hitparticle2 = &transform().GetChild(2).object();
}

bool Kart::HasRig() const {
    // The rotator and visual holder must differ: each gets its own rotation, and resetting the
    // holder would otherwise wipe the heading.
    return rotator && visualHolder && rotator != visualHolder.get() && !wheels.empty() && rb;
}

float Kart::Dt() const {
    return engine().time().physicsStep();
}

void Kart::Accelerate(const Vec3& a) {
    rb->AddForce(a, eng::ForceMode::Acceleration);
}

// ---- inputs

void Kart::SetAccel(float accel) {
    accelInput = active ? Clamp01(accel) : 0.0f;
}
void Kart::SetBrake(float brake) {
    brakeInput = active ? Clamp01(brake) : 0.0f;
}
void Kart::SetSteer(float steer) {
    steerInput = active ? Clamp(steer, -1.0f, 1.0f) : 0.0f;
}

void Kart::SetDrift(bool drift) {
    // The press is worked out before driftButton is overwritten, since it compares with the
    // previous call: up then down gives true once, and holding gives false.
    driftButtonDown = drift && active && !driftButton;
    driftButton = drift && active;
}

void Kart::SetBoost(bool boostIn) {
    boostButtonDown = boostIn && active && !boostButton;
    boostButton = boostIn && active;
}

// ---- frame update: buttons become hops, drifts and boosts

void Kart::OnFrame() {
    TryHop();
    TryStartDrift();
    UpdateBoostButtons();
}

// ---- the physics step

void Kart::OnPhysicsStep() {
    if (!HasRig()) return;
    ApplyExtraGravity();
    UpdateMotionState();
    UpdateDirections();
    // Taken before the brake can empty the reserve, so a reserve of 0.5 still counts in this
    // step's target speed.
    const DriveInput input = FixDriveInput();
    ApplyBrakeCancels();
    TickTimers();
    // GroundCheck renews grounded, so the old value is kept to detect a landing.
    const bool wasGrounded = grounded;
    GroundCheck();
    if (grounded || airGrounded) AlignToGround();
    const DriveTarget target = UpdateBurnoutAndTargets(input);
    UpdateTurnSpeed(target.steer);
    UpdateVisualSteer();
    ApplySidewaysForce();
    if (grounded) {
        ApplyGroundedForces(target.speed, wasGrounded);
    } else if (airGrounded) {
        ApplyHoverForce();
    } else {
        FlattenInAir();
    }
    if (!grounded) airTime += Dt();
    UpdateBoost();
    UpdateVisualTargets();
    UpdateVisualPose();
    // The heading holds still while the kart spins out; the spin is the visible model's.
    if (spinningOut) {
        ApplySpinOutBraking();
    } else {
        TurnHeading();
    }
    LimitFallSpeed();
    ApplyHopForce();
}

const char* ToString(KartBoostType type) {
    switch (type) {
        case KartBoostType::DriftAuto:
            return "DriftAuto";
        case KartBoostType::DriftManual:
            return "DriftManual";
        case KartBoostType::Manual:
            return "Manual";
    }
    return "DriftAuto";
}

const char* ToString(Kart::SpinAxis axis) {
    switch (axis) {
        case Kart::SpinAxis::Yaw:
            return "Yaw";
        case Kart::SpinAxis::Pitch:
            return "Pitch";
        case Kart::SpinAxis::Roll:
            return "Roll";
    }
    return "Yaw";
}

}  // namespace Torvane
