// Ray and line casts. The callbacks write straight into the caller's buffer: nothing is allocated
// per cast or per hit.
#include "platform/physics/RayCallbacks.h"

namespace eng {

using namespace rays;

void PhysicsWorld::Impl::RayTest(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& cb) {
    if (!rayAcceleration) {
        world->rayTest(from, to, cb);
        return;
    }
    // What btCollisionWorld::rayTest does, step by step: its ray set-up, the broadphase's leaves
    // (the fixed set through the index: the same leaves in the same order), and each object met
    // tested as Bullet tests it.
    const BroadphaseRay ray(from, to);
    rayIndex.Sync(*broadphase, broadphaseEpoch);
    if (!rayIndex.Prepare(from, to)) {
        world->rayTest(from, to, cb);  // a long ray: Bullet's walk
        return;
    }
    auto visit = [&](const btDbvtNode* leaf) {
        // btSingleRayCallback::process.
        if (cb.m_closestHitFraction == btScalar(0.f)) return;
        auto* obj =
            static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
        if (cb.needsCollision(obj->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(ray.fromT, ray.toT, obj, obj->getCollisionShape(),
                                            obj->getWorldTransform(), cb);
    };
    // The dynamic set's leaves, then the fixed set's, in Bullet's order.
    rayIndex.SyncDynamic(*broadphase, broadphaseEpoch, filter::kTrigger);
    rayIndex.VisitDynamic(cb.m_collisionFilterMask, from, ray.inverse, ray.signs, ray.lambdaMax, visit);
    rayIndex.Visit(from, ray.inverse, ray.signs, ray.lambdaMax, visit);
}

int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                             std::span<RaycastHit> hits, LayerMask mask, QueryTriggers triggers) const {
    Cast cast;
    if (hits.empty() || mask == LayerMask::None() || !MakeCast(origin, direction, maxDistance, cast))
        return 0;
    impl_->SyncTopology();
    AllHits cb(cast, mask, triggers, impl_->rayAcceleration, hits);
    impl_->RayTest(cast.from, cast.to, cb);
    return cb.count;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                           LayerMask mask, QueryTriggers triggers) const {
    Cast cast;
    if (mask == LayerMask::None() || !MakeCast(origin, direction, maxDistance, cast)) return false;
    impl_->SyncTopology();
    ClosestHit cb(cast, mask, triggers, impl_->rayAcceleration);
    impl_->RayTest(cast.from, cast.to, cb);
    if (!cb.hasHit()) return false;
    if (hit) *hit = cb.best;
    return true;
}

void PhysicsWorld::SetRayAcceleration(bool on) {
    impl_->rayAcceleration = on;
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, RaycastHit* hit, LayerMask mask,
                            QueryTriggers triggers) const {
    Vec3 d = to - from;
    float len = math::Magnitude(d);
    if (!(len > 1e-6f)) return false;
    return Raycast(from, d, len, hit, mask, triggers);
}

}  // namespace eng
