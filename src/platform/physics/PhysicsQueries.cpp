// Ray and line casts. The callbacks write straight into the caller's buffer: nothing is allocated
// per cast or per hit.
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace eng {
namespace {

// An unbounded cast still needs an end point.
constexpr float kMaxCastDistance = 1e5f;

struct Cast {
    btVector3 from, to;
    float length = 0;
};

bool MakeCast(const Vec3& origin, const Vec3& direction, float maxDistance, Cast& out) {
    float len = math::Magnitude(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0) || !math::IsFinite(origin) || !math::IsFinite(direction))
        return false;
    out.length = std::isfinite(maxDistance) ? std::min(maxDistance, kMaxCastDistance) : kMaxCastDistance;
    out.from = ToBt(origin);
    out.to = ToBt(origin + direction / len * out.length);
    return true;
}

struct Filtered : btCollisionWorld::RayResultCallback {
    const Cast& cast;
    LayerMask mask;
    bool triggers;

    Filtered(const Cast& c, LayerMask m, QueryTriggers t)
        : cast(c), mask(m), triggers(t == QueryTriggers::Collide) {
        m_collisionFilterGroup = filter::kQuery;
        m_collisionFilterMask =
            filter::kDynamic | filter::kKinematic | filter::kStatic | (triggers ? filter::kTrigger : 0);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kOwnObject)
            return mask.Contains(static_cast<const Collider*>(obj->getUserPointer())->object().layer());
        return true;  // a body: its colliders are tested one by one
    }

    // The hit collider when it passes the filters.
    Collider* Accept(const btCollisionWorld::LocalRayResult& r) const {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOf(r.m_collisionObject, child);
        if (!c) return nullptr;
        if (!triggers && c->impl()->trigger) return nullptr;
        if (!mask.Contains(c->object().layer())) return nullptr;
        return c;
    }

    void Fill(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace, Collider& c,
              RaycastHit& hit) const {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        hit.point = ToVec(cast.from.lerp(cast.to, r.m_hitFraction));
        hit.normal = ToVec(n);
        hit.distance = r.m_hitFraction * cast.length;
        hit.collider = &c;
        hit.transform = &c.transform();
        const Collider::Impl& ci = *c.impl();
        hit.rigidbody = ci.placement != Placement::None ? ci.body : nullptr;
    }
};

struct AllHits final : Filtered {
    std::span<RaycastHit> out;
    int count = 0;
    AllHits(const Cast& c, LayerMask m, QueryTriggers t, std::span<RaycastHit> o)
        : Filtered(c, m, t), out(o) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = Accept(r);
        if (!c) return m_closestHitFraction;
        Fill(r, normalInWorldSpace, *c, out[static_cast<size_t>(count)]);
        m_collisionObject = r.m_collisionObject;
        // A full buffer ends the cast: Bullet stops once the closest fraction is 0.
        if (++count == static_cast<int>(out.size())) m_closestHitFraction = 0;
        return m_closestHitFraction;
    }
};

struct ClosestHit final : Filtered {
    RaycastHit best;
    ClosestHit(const Cast& c, LayerMask m, QueryTriggers t) : Filtered(c, m, t) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = Accept(r);
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        Fill(r, normalInWorldSpace, *c, best);
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

}  // namespace

int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                             std::span<RaycastHit> hits, LayerMask mask, QueryTriggers triggers) const {
    Cast cast;
    if (hits.empty() || mask == LayerMask::None() || !MakeCast(origin, direction, maxDistance, cast))
        return 0;
    impl_->SyncTopology();
    AllHits cb(cast, mask, triggers, hits);
    impl_->world->rayTest(cast.from, cast.to, cb);
    return cb.count;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                           LayerMask mask, QueryTriggers triggers) const {
    Cast cast;
    if (mask == LayerMask::None() || !MakeCast(origin, direction, maxDistance, cast)) return false;
    impl_->SyncTopology();
    ClosestHit cb(cast, mask, triggers);
    impl_->world->rayTest(cast.from, cast.to, cb);
    if (!cb.hasHit()) return false;
    if (hit) *hit = cb.best;
    return true;
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, RaycastHit* hit, LayerMask mask,
                            QueryTriggers triggers) const {
    Vec3 d = to - from;
    float len = math::Magnitude(d);
    if (!(len > 1e-6f)) return false;
    return Raycast(from, d, len, hit, mask, triggers);
}

}  // namespace eng
