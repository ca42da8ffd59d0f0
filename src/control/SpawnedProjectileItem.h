#pragma once
// A launched missile: drives itself along its travel direction over the ground, homes in on a
// kart, bounces off walls and other projectiles, spins out the kart it hits and leaves an
// explosion where it is destroyed.
#include <memory>
#include <vector>

#include "control/Item.h"
#include "kart/Events.h"
#include "kart/Kart.h"
#include "kart/Layers.h"
#include "kart/Projectile.h"
#include "kart/WallCollision.h"

namespace Torvane {

class SpawnedProjectileItem : public Projectile {
public:
    eng::Ref<eng::Transform> tr;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<eng::Collider> col;
    ItemCastProperties castProps;
    bool grounded = false;
    eng::LayerMask groundMask = layers::kGroundMask;
    float groundCheckDistance = 1;
    eng::Vec3 groundNormal{0, 1, 0};
    eng::Vec3 groundPoint{0.0f};
    float launchHeight = 0;
    float startSpeed = 0;
    float targetSpeed = 0;
    bool inheritKartSpeed = true;
    bool maintainKartSpeed = true;
    float accel = 10;
    eng::Vec3 moveDir{0, 0, 1};
    bool moveInAir = false;
    float gravityAdd = -10;
    float forwardFriction = 0;
    float sideFriction = 10;
    float maxFallSpeed = 20;
    bool wallBounceReflect = true;
    bool itemBounceReflect = true;
    float bounceReflectForce = 1;
    int maxBounces = 3;
    int bounces = 0;
    bool destroyOnWallHit = false;
    bool destroyOnItemHit = false;
    std::unique_ptr<WallCollision> wallDetector;
    WallDetectProps wallCollisionProps = WallDetectProps::Default();
    float lifeTime = 0;
    float casterIgnoreTime = 0.5f;
    bool canHitCaster = true;
    eng::Ref<eng::Collider> casterCol;
    std::vector<eng::Ref<Kart>> allKarts;
    eng::Ref<Kart> targetKart;
    bool fetchKartsDuringSpawn = false;
    bool isFollow = false;
    float homingAccuracy = 10;
    bool prioritizeKartsInFront = true;
    float minHomingAngle = 0;
    float maxHomingDist = 30;
    bool useLineOfSight = true;
    eng::LayerMask lineOfSightMask = layers::kGroundMask;
    bool findTargetWhileActive = true;
    Kart::SpinAxis kartSpin = Kart::SpinAxis::Yaw;
    int kartSpinCount = 1;
    SimpleEvent collideEvent;
    SimpleEvent destroyEvent;
    SimpleEvent kartHitEvent;  // it struck a kart (raised before it is destroyed)

    virtual void Initialize(ItemCastProperties props);
    virtual void SetHomingTarget(Kart* target);
    virtual void FindHomingTarget();

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnContactBegin(const eng::Collision& collision) override;
    void OnDestroy() override;

private:
    void Bounce(const eng::Vec3& normal);
    // The collider is part of the kart that fired this, whichever of its body's colliders it is.
    bool IsCaster(const eng::Collider& other) const;
    bool destroyed_ = false;
    // Every solid collider of the caster's body (a game kart has two capsules): the caster's grace
    // covers them all, not only the one the cast named.
    std::vector<eng::Ref<eng::Collider>> casterBody_;
};

}  // namespace Torvane
