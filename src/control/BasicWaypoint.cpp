/*
 * Steers computer karts along linked waypoints. Each frame a follower picks a point, AimAt
 * expresses it relative to the kart's heading, and DriveTowards turns that into target throttle,
 * brake and steering, which must be set before KartInput::OnFrame runs. The drifting follower also
 * tracks the waypoint after the target and sets its drifting flag from the bend between them.
 */
#include "control/BasicWaypoint.h"

#include "kart/Kart.h"
#include "platform/physics/Physics.h"

namespace Torvane {
using eng::Vec3;

// Dot products of the unit direction with the rotator's axes: a point 30 degrees to the right on
// level ground gives forward 0.87 and right 0.5, whatever its distance.
WaypointDriver::Aim WaypointDriver::AimAt(const eng::Transform& rotator, const Vec3& point) const {
    Vec3 u = eng::math::Normalized(point - tr->position());
    return {eng::math::Dot(u, rotator.forward()), eng::math::Dot(u, rotator.right())};
}

void WaypointDriver::DriveTowards(const Kart& kart, const Aim& aim, float dt) {
    // reverseTime serves both phases, time stuck and time spent reversing, so it is zeroed at each
    // switch between them.
    if (reversing) {
        reverseTime += dt;
        if (reverseTime > reverseDuration) {
            reversing = false;
            reverseTime = 0;
        }
        // Full brake without throttle reverses the kart.
        targetAccel = 0;
        targetBrake = 1;
        targetSteer = reverseSteer;
        return;
    }
    if (kart.velMag < reverseSpeedLimit) {
        reverseTime += dt;
        if (reverseTime > reverseTimeThreshold) {
            reverseTime = 0;
            reversing = true;
            // Fixed for the whole reverse, opposite to the target's side: a target on the right
            // gives -1. This frame still gets the forward controls below; backing out begins with
            // the next call.
            reverseSteer = -eng::math::Sign(aim.right);
        }
    } else {
        reverseTime = 0;
    }
    targetAccel = eng::math::Clamp(aim.forward, minAccel, 1.0f);
    // Brakes only for a point behind the kart: forward -0.5 at speed 10 gives 5, cut to maxBrake,
    // while the throttle stays at minAccel.
    targetBrake = eng::math::Clamp(-aim.forward * kart.velMag, 0.0f, maxBrake);
    targetSteer = aim.forward > 0 ? aim.right * steerAmount : eng::math::Sign(aim.right);
}

void WaypointDriver::Retarget(BasicWaypoint& next) {
    targetPoint = &next;
    reversing = false;
    reverseTime = 0;
}

void BasicWaypointFollowerDrift::Retarget(BasicWaypoint& next) {
    targetPoint = &next;
    // At the end of a route the old nextPoint stays, because OnFrame does nothing without one.
    if (next.nextPoint) nextPoint = next.nextPoint;
    drifting = false;
    reversing = false;
    reverseTime = 0;
}

void BasicWaypointFollower::OnCreate() {
    KartInput::OnCreate();
    tr = &transform();
}

void BasicWaypointFollower::OnFrame() {
    Kart* kart = theKart.get();
    BasicWaypoint* target = targetPoint.get();
    // Past the last waypoint targetPoint is empty, so this returns before KartInput::OnFrame and
    // the target values stay as last set.
    if (!target || !kart || !kart->rotator || !tr) return;
    Vec3 a = target->transform().position();
    // The switch takes effect next frame; this one still aims at the waypoint just reached.
    if (eng::math::SqrMagnitude(a - tr->position()) <= target->radius * target->radius)
        targetPoint = target->nextPoint;
    const Aim aim = AimAt(*kart->rotator, a);
    DriveTowards(*kart, aim, engine().time().frameTime());
    KartInput::OnFrame();
}

void BasicWaypointFollowerDrift::OnCreate() {
    KartInput::OnCreate();
    tr = &transform();
    rb = GetComponent<eng::Rigidbody>();
    kart = GetComponent<Kart>();
    if (BasicWaypoint* t = targetPoint.get()) nextPoint = t->nextPoint;
}

void BasicWaypointFollowerDrift::OnFrame() {
    Kart* k = theKart.get();
    BasicWaypoint* target = targetPoint.get();
    BasicWaypoint* next = nextPoint.get();
    if (!target || !next || !k || !k->rotator || !tr) return;

    // Aim between the target and the one after it, sliding towards the latter on approach.
    Vec3 t = target->transform().position(), n = next->transform().position();
    float d = eng::math::Distance(tr->position(), t);
    // With the default factor 0.05 the aim stays on the target from 20 m out, lies halfway to the
    // next at 10 m and reaches the next at 0 m.
    Vec3 a = t + (n - t) * (1.0f - eng::math::Clamp(d * distanceAdvanceFactor, 0.0f, 1.0f));
    if (eng::math::SqrMagnitude(t - tr->position()) <= target->radius * target->radius) {
        targetPoint = target->nextPoint;
        // When the new target is the last waypoint, nextPoint keeps pointing at it, so both are
        // the same and the kart aims straight at the end.
        if (BasicWaypoint* nt = targetPoint.get())
            if (nt->nextPoint) nextPoint = nt->nextPoint;
    }
    const Aim aim = AimAt(*k->rotator, a);
    // Read before DriveTowards, which may clear it: the frame that ends a reverse still drops the
    // drift.
    bool wasReversing = reversing;
    DriveTowards(*k, aim, engine().time().frameTime());

    if (!wasReversing) {
        BasicWaypoint* curTarget = targetPoint.get();
        BasicWaypoint* curNext = nextPoint.get();
        Kart* self = kart.get();
        if (rb && self && curTarget && curNext && self->rotator) {
            Vec3 bend =
                eng::math::Normalized(curNext->transform().position() - curTarget->transform().position());
            float q = eng::math::Dot(bend, self->rotator->right());
            float s = std::min(eng::math::Magnitude(rb->velocity()) * driftSpeedMultiplier,
                               driftSpeedMultiplierCap);
            // Example with the defaults: speed 40 gives s = 0.8; aim.right 0.6 and q 0.8 give m =
            // 1.12, above 1, so a drift starts. It then holds until m falls below 0.2, which
            // prevents flicker. Opposite signs cancel, as when the route bends back.
            float m = std::fabs(aim.right + q) * s;
            if (!drifting) {
                if (m > driftStartThreshold) drifting = true;
            } else if (m < driftEndThreshold) {
                drifting = false;
            }
        }
    } else {
        drifting = false;
    }
    KartInput::OnFrame();
}

}  // namespace Torvane
