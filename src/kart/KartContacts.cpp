// Walls, kart hits, hazards and the spin-out.
#include <algorithm>
#include <cmath>

#include "kart/F.h"
#include "kart/Hazard.h"
#include "kart/Kart.h"
#include "platform/core/Engine.h"

namespace Torvane {

using eng::Vec3;
using namespace eng::math;

namespace {
// After a spin-out, this long in which no hazard or missile spins the kart again: it has stopped
// on the oil or beside the barrel that spun it, and must be able to drive off it.
constexpr float kSpinRecoverySeconds = 1.5f;

// Falls back to the collision's own collider when the point names none. The result can still be
// null, so callers check it.
const eng::Collider* OtherOf(const eng::ContactPoint& p, const eng::Collision& c) {
    return p.otherCollider ? p.otherCollider : c.collider;
}
}  // namespace

WallCollisionProps Kart::MakeWallProps(const eng::ContactPoint& contact) const {
    return WallCollisionProps(contact, localUpWallDotComparison ? upDir : kUp,
                              wallCollisionProps.wallDotLimit, wallCollisionProps.wallMask,
                              wallCollisionProps.wallTag);
}

// Hazards count at any impact speed, because callers run this before their own speed and wall
// tests. SpinOut itself turns the request down during the grace period.
void Kart::TrySpinOutFrom(const eng::Collider* other) {
    if (!other || spinningOut) return;
    if (auto* hazard = other->GetComponent<Hazard>()) SpinOut(hazard->spinAxis, hazard->spinCount);
}

void Kart::OnContactBegin(const eng::Collision& collision) {
    bool reported = false;
    const float impact = Magnitude(collision.relativeVelocity);
    for (const eng::ContactPoint& point : collision.contacts) {
        const eng::Collider* other = OtherOf(point, collision);
        TrySpinOutFrom(other);
        // A running wallHitTime mutes further hits until TickTimers has brought it back to exactly
        // zero, so one scrape does not raise a stream of events.
        if (wallHitTime != 0 || impact <= minWallHitSpeed || !other) continue;
        const bool wallHit = !reported && wallDetector && wallDetector->WallTest(MakeWallProps(point)) &&
                             !F::IsSpawnedProjectileItem(*other);
        if (!wallHit && !F::IsKart(*other)) continue;
        wallHitTime = wallHitDuration;
        collisionEvent.Invoke(point.point, collision.relativeVelocity);
        reported = true;
    }
}

void Kart::OnContactPersist(const eng::Collision& collision) {
    if (!rotator || !wallDetector) return;
    for (const eng::ContactPoint& point : collision.contacts) {
        const eng::Collider* other = OtherOf(point, collision);
        if (!other || !wallDetector->WallTest(MakeWallProps(point))) continue;
        if (F::IsKart(*other) || F::IsSpawnedProjectileItem(*other)) continue;
        // Only the first accepted point of a callback counts.
        if (wallCollisionCancelsDrift) {
            EndDriftState();
            CancelDriftBoost(true);
        }
        if (wallCollisionCancelsBoost) boostReserve = 0;
        // A wall on the right turns the kart left; a stronger impact replaces a weaker one.
        const float x = rotator->InverseTransformPoint(point.point).x;
        // Impact is the relative speed scaled by how squarely the heading meets the surface: 10
        // m/s at a dot of 0.6 gives 6. It turns negative when the normal points along the heading,
        // which also flips the turn.
        const float impact = Magnitude(collision.relativeVelocity) * Dot(-forwardDir, point.normal);
        const float turn = (x > 0 ? -impact : impact) * wallBounceTurnAmount;
        // Keeping the larger magnitude instead of adding stops a lasting contact from building up
        // turn each step. With -3 held, a new 2 changes nothing and a new -5 replaces it.
        wallBounceTurn = F::MaxAbs({wallBounceTurn, turn});
        if (grounded && !spinningOut && rb) {
            const Vec3 v = rb->velocity();
            // Only horizontal motion is slowed, so rubbing along a wall does not hold the kart up
            // against gravity.
            Accelerate(-Vec3(v.x, 0, v.z) * wallFriction);
        }
        return;
    }
}

void Kart::OnTriggerEnter(eng::Collider& other) {
    TrySpinOutFrom(&other);
}

void Kart::SpinOut(SpinAxis spinType, int spinCount) {
    if (spinningOut || spinOutGrace > 0) return;
    EndDriftState();
    CancelDriftBoost(true);
    boostReserve = 0;
    // A negative count becomes 0. The routine then skips its loop and goes straight to its closing
    // resets, though the kart is still stopped and the event still fires.
    StartRoutine(SpinRoutine(spinType, static_cast<float>(std::max(0, spinCount))));
    if (Hitparticle1) Hitparticle1->SetActive(true);
    if (Hitparticle2) Hitparticle2->SetActive(true);
    if (rb) rb->SetVelocity(kZero);
    spinOutEvent.Invoke();
}

eng::Routine Kart::SpinRoutine(SpinAxis spinType, float spinAmount) {
    spinningOut = true;
    const float spinDir = Sign(0.5f - engine().gameplayRandom().Value());
    float curSpin = 0;
    const float maxSpin = spinAmount * 2 * kPi;
    while (std::fabs(curSpin) < maxSpin) {
        // Full spinRate until the last radian, then slowing to no less than a tenth of it.
        curSpin += spinDir * spinRate * Clamp(maxSpin - std::fabs(curSpin), 0.1f, 1.0f) * Dt();
        const float c = curSpin;
        // The angle becomes a forward and an up vector for the model, not a turn of the rotator. A
        // quarter yaw turn, for example, gives forward (1, 0, 0). Roll changes only the up vector,
        // and pitch moves both together so that they stay perpendicular.
        switch (spinType) {
            case SpinAxis::Yaw:
                spinForward = Vec3(std::sin(c), 0.1f * std::sin(2 * c), std::cos(c));
                spinUp = kUp;
                break;
            case SpinAxis::Pitch:
                spinForward = Vec3(0, std::sin(c), std::cos(c));
                spinUp = Vec3(0, std::cos(c), -std::sin(c));
                break;
            case SpinAxis::Roll:
                spinUp = Vec3(std::sin(c), std::cos(c), 0);
                break;
        }
        // Pitch and roll spins lift the model once over the whole spin.
        if (spinType != SpinAxis::Yaw) spinOffset = kUp * spinHeight * std::sin(std::fabs(c) / maxSpin * kPi);
        co_await eng::WaitPhysicsStep{};
    }
    spinningOut = false;
    spinForward = kForward;
    spinOffset = kZero;
    spinUp = kUp;
    boostPadUsed = false;
    spinOutGrace = std::max(spinOutGrace, kSpinRecoverySeconds);
}

void Kart::PlaceAtRest(const Vec3& position, const eng::Quat& rotation, float grace) {
    // Stopping the routine skips its closing resets, so they are repeated below. A spinningOut
    // left true would block later spin-outs and keep TurnHeading from running.
    StopAllRoutines();  // the spin-out, if one is running
    spinningOut = false;
    spinForward = kForward;
    spinOffset = kZero;
    spinUp = kUp;
    boostPadUsed = false;
    spinOutGrace = grace;
    EndDriftState();
    CancelDriftBoost(false);
    boostReserve = 0;
    jumped = leftGroundJump = false;
    jumpTime = airTime = 0;
    wallHitTime = 0;
    wallBounceTurn = targetTurnSpeed = 0;
    // Clearing localVel keeps the next UpdateMotionState from reading the sudden stop as a large
    // localAccel.
    localVel = localVelPrev = localAccel = kZero;
    velMag = 0;
    if (rb) {
        rb->MovePosition(position);
        rb->SetVelocity(kZero);
        rb->SetAngularVelocity(kZero);
    } else {
        transform().SetPosition(position);
    }
    if (rotator) {
        rotator->SetRotation(rotation);
        rotator->SetLocalPosition(kZero);
        // The cached directions are renewed here because contact callbacks may read them before
        // the next physics step does.
        forwardDir = rotator->forward();
        upDir = rotator->up();
        rightDir = rotator->right();
    }
    if (visualHolder) visualHolder->SetLocalRotation(eng::math::kIdentity);
    groundNormal = rotator ? rotator->up() : kUp;
}

}  // namespace Torvane
