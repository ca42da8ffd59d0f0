/*
 * Drives computer karts along linked waypoints. Each frame a driver picks an aim point, turns it
 * into throttle, brake and steering targets through the shared helpers, and only then runs the
 * KartInput frame. The stuck and reversing state lives in the driver and carries over between
 * frames; the drifting driver also decides when to hold a drift.
 */
#include "control/BasicWaypoint.h"

#include "kart/Kart.h"
#include "platform/physics/Physics.h"

namespace Torvane {
namespace {

using eng::Vec3;

// How far ahead (F) and to the right (R) of the kart's heading an aim point lies.
struct Aim {
    float F = 0, R = 0;
};
// The direction is normalized, so F and R depend on angle and not distance: a level point 45
// degrees to the right gives about 0.71 for both.
Aim AimAt(const eng::Transform& driver, const eng::Transform& rotator, const Vec3& point) {
    Vec3 u = eng::math::Normalized(point - driver.position());
    return {eng::math::Dot(u, rotator.forward()), eng::math::Dot(u, rotator.right())};
}

// The reverse logic and driving targets shared by both drivers.
template <class D>
void DriveTowards(D& d, const Kart& kart, const Aim& aim, float dt) {
    if (d.reversing) {
        d.reverseTime += dt;
        if (d.reverseTime > d.reverseDuration) {
            d.reversing = false;
            d.reverseTime = 0;
        }
        // Full brake without throttle reverses the kart.
        d.targetAccel = 0;
        d.targetBrake = 1;
        d.targetSteer = d.reverseSteer;
        return;
    }
    // reverseTime serves two phases and is zeroed at each switch: here it counts time spent slow,
    // above it counts time spent backing up. By default, over 3 s below speed 5 starts a reverse
    // of about 1 s.
    if (kart.velMag < d.reverseSpeedLimit) {
        d.reverseTime += dt;
        if (d.reverseTime > d.reverseTimeThreshold) {
            d.reverseTime = 0;
            d.reversing = true;
            d.reverseSteer = -eng::math::Sign(aim.R);
        }
    } else {
        d.reverseTime = 0;
    }
    d.targetAccel = eng::math::Clamp(aim.F, d.minAccel, 1.0f);
    // Brakes only when the point lies behind: F = -0.5 at speed 10 gives 5, capped to maxBrake.
    d.targetBrake = eng::math::Clamp(-aim.F * kart.velMag, 0.0f, d.maxBrake);
    d.targetSteer = aim.F > 0 ? aim.R * d.steerAmount : eng::math::Sign(aim.R);
}

}  // namespace

void BasicWaypointFollower::OnCreate() {
    KartInput::OnCreate();
    tr = &transform();
}

void BasicWaypointFollower::OnFrame() {
    Kart* kart = theKart.get();
    BasicWaypoint* target = targetPoint.get();
    if (!target || !kart || !kart->rotator || !tr) return;
    Vec3 a = target->transform().position();
    if (eng::math::SqrMagnitude(a - tr->position()) <= target->radius * target->radius)
        targetPoint = target->nextPoint;
    Aim aim = AimAt(*tr, *kart->rotator, a);
    DriveTowards(*this, *kart, aim, engine().time().frameTime());
    KartInput::OnFrame();
}

void BasicWaypointFollowerDrift::OnCreate() {
    KartInput::OnCreate();
    tr = &transform();
    rb = GetComponent<eng::Rigidbody>();
    kart = GetComponent<Kart>();
    // The follow-up point is derived only here, so targetPoint has to be set before creation.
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
    // With the default factor 0.05 the aim is the target itself from 20 m out, halfway to the next
    // point at 10 m, and the next point on arrival.
    Vec3 a = t + (n - t) * (1.0f - eng::math::Clamp(d * distanceAdvanceFactor, 0.0f, 1.0f));
    if (eng::math::SqrMagnitude(t - tr->position()) <= target->radius * target->radius) {
        targetPoint = target->nextPoint;
        if (BasicWaypoint* nt = targetPoint.get())
            if (nt->nextPoint) nextPoint = nt->nextPoint;
    }
    Aim aim = AimAt(*tr, *k->rotator, a);
    // Read before DriveTowards can clear it, so the frame that ends a reverse still drops the
    // drift.
    bool wasReversing = reversing;
    DriveTowards(*this, *k, aim, engine().time().frameTime());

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
            // Sideways aim and the coming bend add up, or cancel when they point opposite ways. At
            // speed 50 the default factor is 1, so 0.5 + 0.6 gives 1.1 and starts a drift, which
            // then holds until m falls below 0.2.
            float m = std::fabs(aim.R + q) * s;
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
