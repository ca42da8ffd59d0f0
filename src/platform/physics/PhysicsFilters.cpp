// Which pairs may touch (filter groups, a body's own parts, ignored pairs), how materials combine,
// and the sweep that keeps fast bodies from passing through thin walls.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "platform/physics/PhysicsInternal.h"

namespace eng {

Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    if (object->getUserIndex() == kOwnObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    return ColliderOfShape(compound->getChildShape(childIndex));
}

namespace {

Rigidbody* OwnerBody(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<Rigidbody*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnObject) return static_cast<Collider*>(o->getUserPointer())->impl()->body;
    return nullptr;
}

// The collider when the object stands for exactly one.
Collider* SoleCollider(const btCollisionObject* o) {
    if (o->getUserIndex() == kOwnObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyObject) {
        auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
        if (compound->getNumChildShapes() == 1) return ColliderOfShape(compound->getChildShape(0));
    }
    return nullptr;
}

Collider* WrapperCollider(const btCollisionObjectWrapper* w) {
    // A compound child's wrapper carries the child shape; a mesh's carries one triangle.
    if (Collider* c = ColliderOfShape(w->getCollisionShape())) return c;
    return ColliderOfShape(w->getCollisionObject()->getCollisionShape());
}

// Materials combine by averaging (friction 0.6 against 0.6 stays 0.6), not Bullet's product.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    Collider* a = WrapperCollider(w0);
    Collider* b = WrapperCollider(w1);
    float fa = a ? a->impl()->friction() : 0.6f, fb = b ? b->impl()->friction() : 0.6f;
    float ra = a ? a->impl()->bounciness() : 0.0f, rb = b ? b->impl()->bounciness() : 0.0f;
    cp.m_combinedFriction = 0.5f * (fa + fb);
    cp.m_combinedRestitution = 0.5f * (ra + rb);
    return true;
}

// Compound children: drop ignored collider pairs inside bodies with several colliders.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    Collider* a = ColliderOfShape(s0);
    Collider* b = ColliderOfShape(s1);
    if (!a || !b || !a->impl()->world) return true;
    return !a->impl()->world->IsIgnored(*a, *b);
}

struct OverlapFilter final : btOverlapFilterCallback {
    const PhysicsWorld::Impl* world;
    explicit OverlapFilter(const PhysicsWorld::Impl* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // A body's own triggers and meshes never touch the body.
        Rigidbody* b0 = OwnerBody(o0);
        if (b0 && b0 == OwnerBody(o1)) return false;
        Collider* c0 = SoleCollider(o0);
        Collider* c1 = SoleCollider(o1);
        return !(c0 && c1 && world->IsIgnored(*c0, *c1));
    }
};

// The first thing a fast body's sweep meets that it would collide with, moving into it.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* me;
    const PhysicsWorld::Impl* world;
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self,
                  const PhysicsWorld::Impl* w)
        : ClosestConvexResultCallback(from, to), me(self), world(w) {
        m_collisionFilterGroup = filter::kDynamic;
        m_collisionFilterMask = filter::kDynamic | filter::kKinematic | filter::kStatic;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == me || !other->hasContactResponse() || OwnerBody(other) == OwnerBody(me)) return false;
        Collider* a = SoleCollider(me);
        Collider* b = SoleCollider(other);
        if (a && b && world->IsIgnored(*a, *b)) return false;
        EnsureMeshTree(*other);
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if ((m_convexToWorld - m_convexFromWorld).dot(n) >= 0) return 1;  // moving away
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

std::unique_ptr<btOverlapFilterCallback> MakeOverlapFilter(const PhysicsWorld::Impl& world) {
    return std::make_unique<OverlapFilter>(&world);
}

void InstallShapeCallbacks() {
    gContactAddedCallback = CombineMaterials;
    gCompoundChildShapePairCallback = ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
}

void PhysicsWorld::Impl::SweepFastBodies() {
    // A body that would have passed something stops where its sphere first meets it; the next
    // step's contact then reports and resolves the hit.
    for (Rigidbody* b : bodies) {
        Rigidbody::Impl& bi = *b->impl();
        if (bi.sweepThreshold <= 0) continue;
        btTransform& pose = bi.body->getWorldTransform();
        btVector3 to = pose.getOrigin();
        if ((to - bi.stepFrom).length2() <= bi.sweepThreshold * bi.sweepThreshold) continue;
        btTransform a(pose.getBasis(), bi.stepFrom), z(pose.getBasis(), to);
        SweepCallback cb(bi.stepFrom, to, bi.body.get(), this);
        world->convexSweepTest(bi.sweepSphere.get(), a, z, cb);
        if (cb.hasHit()) pose.setOrigin(bi.stepFrom.lerp(to, cb.m_closestHitFraction));
    }
}

}  // namespace eng
