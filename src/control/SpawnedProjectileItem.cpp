/*
 * Pushes a launched projectile along with forces each physics step, turns it toward a chosen kart,
 * and settles contacts by bouncing, spinning a kart out or destroying itself. OnCreate caches the
 * components, then Initialize must supply the cast's data, from which come the launch velocity,
 * the caster's colliders and the karts to search. `moveDir` ties the parts together: Initialize
 * sets it, homing turns it, Bounce reflects it, and the drive forces act along it.
 */
#include "control/SpawnedProjectileItem.h"

#include "control/InputManager.h"
#include "kart/F.h"

namespace Torvane {

using eng::Vec3;
namespace m = eng::math;

void SpawnedProjectileItem::OnCreate() {
    tr = &transform();
    rb = GetComponent<eng::Rigidbody>();
    col = GetComponent<eng::Collider>();
    wallDetector = WallCollision::CreateFromType(wallCollisionProps.wallDetectionType);
}

void SpawnedProjectileItem::Initialize(ItemCastProperties props) {
    castProps = std::move(props);
    casterCol = castProps.castCollider;
    casterBody_.clear();
    if (Kart* caster = castProps.castKart.get()) {
        for (eng::Collider* c : caster->object().GetComponentsInChildren<eng::Collider>())
            if (!c->isTrigger) casterBody_.emplace_back(c);
    } else if (eng::Collider* c = casterCol.get()) {
        casterBody_.emplace_back(c);
    }
    // `launchHeight` tilts the launch rather than raising its starting point: a level direction
    // (0, 0, 1) with height 1 becomes about (0, 0.71, 0.71).
    moveDir = m::Normalized(castProps.castDirection + m::kUp * launchHeight);
    Vec3 launch = moveDir * (castProps.castSpeed + startSpeed);
    if (inheritKartSpeed) launch += castProps.castKartVelocity;
    if (eng::Rigidbody* body = rb.get()) body->SetVelocity(launch);
    // A target speed of 0 means no drive and must stay 0. The speed is added on top, so a second
    // Initialize would add it again.
    if (targetSpeed > 0 && maintainKartSpeed) targetSpeed += m::Magnitude(castProps.castKartVelocity);
    allKarts.clear();
    if (fetchKartsDuringSpawn) {
        for (Kart* k : engine().FindObjectsOfType<Kart>()) allKarts.emplace_back(k);
    } else {
        allKarts = castProps.allKarts;
    }
    // Has to come last, because the search reads both `allKarts` and `moveDir`.
    if (homingAccuracy > 0) FindHomingTarget();
}

void SpawnedProjectileItem::SetHomingTarget(Kart* target) {
    eng::Log::Info("Set Homing Target");
    targetKart = target;
}

// Scans the karts for the best one that passes the tests. When none does, `targetKart` keeps its
// former value.
void SpawnedProjectileItem::FindHomingTarget() {
    if (homingAccuracy <= 0 || allKarts.empty() || !tr) return;
    auto* physics = engine().TryService<eng::PhysicsWorld>();
    // Every kart meets the same tests (no free pass for the first one); a kart replaces the choice
    // only when strictly better, so among equals the earlier one stays.
    float bestAlign = -2.0f;
    float bestDist = m::kInfinity;
    const Vec3 here = tr->position();
    for (const auto& ref : allKarts) {
        Kart* k = ref.get();
        if (!k || k == castProps.castKart.get()) continue;
        Vec3 kp = k->transform().position();
        float d2 = m::SqrMagnitude(kp - here);
        // Measured from the cast point, while distance is taken from the projectile itself. The
        // result is a cosine, and so is `minHomingAngle`: 0 admits the whole front half, 0.5 only
        // karts within 60 degrees.
        float align = m::Dot(m::Normalized(kp - castProps.castPoint), moveDir);
        bool visible = true;
        if (useLineOfSight && physics) visible = !physics->Linecast(here, kp, nullptr, lineOfSightMask);
        if (d2 > maxHomingDist * maxHomingDist || align < minHomingAngle || !visible) continue;
        if (prioritizeKartsInFront) {
            if (align > bestAlign) {
                bestAlign = align;
                SetHomingTarget(k);
            }
        } else if (d2 < bestDist) {
            bestDist = d2;
            SetHomingTarget(k);
        }
    }
}

void SpawnedProjectileItem::OnPhysicsStep() {
    eng::Log::Info("Karts Length : ", allKarts.size());
    eng::Rigidbody* body = rb.get();
    eng::Collider* own = col.get();
    if (!body || !own) return;
    const float dt = engine().time().physicsStep();
    lifeTime += dt;
    body->AddForce(Vec3(0, gravityAdd, 0), eng::ForceMode::Acceleration);
    auto* physics = engine().TryService<eng::PhysicsWorld>();
    if (physics) {
        // Worked out anew each step, so the caster becomes hittable by itself once `lifeTime`
        // passes the grace period, unless `canHitCaster` is off.
        const bool ignore = lifeTime <= casterIgnoreTime || !canHitCaster;
        for (const eng::Ref<eng::Collider>& part : casterBody_)
            if (eng::Collider* c = part.get()) physics->IgnoreCollision(*own, *c, ignore);
    }

    eng::RaycastHit hit;
    if (physics && physics->Raycast(tr->position(), m::kDown, groundCheckDistance, &hit, groundMask)) {
        grounded = true;
        groundNormal = hit.normal;
        groundPoint = hit.point;
    } else {
        grounded = false;
        groundNormal = m::kUp;
    }
    Vec3 v = body->velocity();
    // A push in proportion to the excess, not a hard cap: falling at 25 with a limit of 20 gives 5
    // upward.
    if (!grounded && v.y < -maxFallSpeed)
        body->AddForce(Vec3(0, -(maxFallSpeed + v.y), 0), eng::ForceMode::Acceleration);
    if (findTargetWhileActive && homingAccuracy > 0 && !targetKart) FindHomingTarget();
    // Only `moveDir` turns here; the velocity follows through the forces below. At accuracy 10 and
    // a 0.02 s step, it swings a fifth of the remaining angle each step.
    if ((grounded || moveInAir) && homingAccuracy > 0) {
        if (Kart* target = targetKart.get())
            moveDir = m::Normalized(m::Slerp(moveDir,
                                             m::Normalized(target->transform().position() - tr->position()),
                                             homingAccuracy * dt));
    }
    Vec3 f = moveDir;
    // Sideways axis along the ground, used to split the velocity into forward part `s` and
    // sideways part `q`.
    Vec3 r = m::Normalized(m::Cross(groundNormal, f));
    float s = m::Dot(f, v);
    float q = m::Dot(r, v);
    if (grounded || moveInAir) {
        // With target 20, forward speed 15 and accel 10, this pushes at 50; above the target it
        // turns negative and brakes.
        if (targetSpeed > 0) body->AddForce(f * (targetSpeed - s) * accel, eng::ForceMode::Acceleration);
        body->AddForce(f * (-s * forwardFriction), eng::ForceMode::Acceleration);
        // Bleeds off sideways motion, which is what bends the path round to a turned `moveDir`;
        // without it the projectile would slide on along its old line.
        body->AddForce(r * (-q * sideFriction), eng::ForceMode::Acceleration);
    }
}

bool SpawnedProjectileItem::IsCaster(const eng::Collider& other) const {
    if (&other == casterCol.get()) return true;
    const Kart* caster = castProps.castKart.get();
    // The null check matters: a collider with no Kart above it would otherwise match a cast that
    // had no kart.
    return caster && F::GetTopmostParentComponent<Kart>(other.transform()) == caster;
}

void SpawnedProjectileItem::Bounce(const Vec3& n) {
    eng::Rigidbody* body = rb.get();
    Vec3 reflected = m::Reflect(moveDir, n);
    // Flattened so that the drive stays level after hitting a sloped surface, while the velocity
    // below keeps its full reflection.
    moveDir = m::Normalized(m::ProjectOnPlane(reflected, m::kUp));
    if (body) body->SetVelocity(m::Reflect(body->velocity(), n) * bounceReflectForce);
    // Scaled along with the velocity, or the drive would win the lost speed back. At 0.5, a target
    // of 20 falls to 10, then 5.
    targetSpeed *= bounceReflectForce;
    ++bounces;
    // With `maxBounces` at 3, the fourth bounce destroys the projectile and raises no
    // collideEvent.
    if (bounces <= maxBounces) {
        collideEvent.Invoke();
    } else {
        engine().Destroy(object());
    }
}

void SpawnedProjectileItem::OnContactBegin(const eng::Collision& collision) {
    for (const eng::ContactPoint& cp : collision.contacts) {
        eng::Collider* other = cp.otherCollider ? cp.otherCollider : collision.collider;
        if (!other) continue;
        WallCollisionProps props(cp, m::kUp, wallCollisionProps.wallDotLimit, wallCollisionProps.wallMask,
                                 wallCollisionProps.wallTag);
        bool wall = wallDetector && wallDetector->WallTest(props);
        bool item = F::IsSpawnedProjectileItem(*other);
        if (F::IsKart(*other)) {
            const bool isCaster = IsCaster(*other);
            if (!isCaster || (lifeTime > casterIgnoreTime && canHitCaster)) {
                if (Kart* k = F::GetTopmostParentComponent<Kart>(other->transform()))
                    k->SpinOut(kartSpin, kartSpinCount);
                kartHitEvent.Invoke();
                engine().Destroy(object());
            }
            // Karts never reach the wall and item rules below, so touching the caster during its
            // grace has no effect.
            continue;
        }
        if (wall && destroyOnWallHit) {
            engine().Destroy(object());
        } else if (item && destroyOnItemHit) {
            engine().Destroy(object());
        } else if (!isFollow) {
            engine().Destroy(object());
        } else if ((wall && wallBounceReflect) || (item && itemBounceReflect)) {
            Bounce(cp.normal);
        }
    }
}

void SpawnedProjectileItem::OnDestroy() {
    // Keeps the explosion and destroyEvent to one each if this is called again.
    if (destroyed_) return;
    destroyed_ = true;
    Vec3 pos = transform().position();
    eng::Quat rot = transform().rotation();
    engine().Spawn(InputManager::controls(engine()).explosionParticle, pos, rot);
    destroyEvent.Invoke();
}

}  // namespace Torvane
