// Ray and line casts. The callbacks write straight into the caller's buffer: nothing is allocated
// per cast or per hit.
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PrimitiveRay.h"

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
    bool grids;

    Filtered(const Cast& c, LayerMask m, QueryTriggers t, bool useGrids)
        : cast(c), mask(m), triggers(t == QueryTriggers::Collide), grids(useGrids) {
        m_collisionFilterGroup = filter::kQuery;
        m_collisionFilterMask =
            filter::kDynamic | filter::kKinematic | filter::kStatic | (triggers ? filter::kTrigger : 0);
    }

    // Primitives (alone or in a body's compound) and meshes with a grid are tested here, where
    // Bullet would test them, so the hits keep their order; Bullet tests the rest itself.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* self = const_cast<Filtered*>(this);
        // A body: its colliders are tested one by one.
        if (obj->getUserIndex() != kOwnObject) return !self->CastCompound(*obj);
        const auto* c = static_cast<const Collider*>(obj->getUserPointer());
        if (!mask.Contains(c->object().layer())) return false;
        const btCollisionShape& shape = *obj->getCollisionShape();
        if (IsPrimitive(shape)) {
            self->CastPrimitive(*obj, shape, obj->getWorldTransform(), -1);
            return false;
        }
        const Collider::Impl& ci = *c->impl();
        if (!grids || !ci.rayGrid || &shape != ci.shape.get()) return true;
        // Bullet walks the mesh only when the grid declines the ray.
        return !self->CastMesh(*obj, *ci.rayGrid);
    }

    // Reports the exact hit on a primitive as Bullet's ray test would: only when closer than the
    // closest so far, with a compound child's index as its triangle index.
    void CastPrimitive(const btCollisionObject& obj, const btCollisionShape& shape, const btTransform& pose,
                       int child) {
        btScalar fraction;
        btVector3 normal;
        if (!RayPrimitive(shape, pose, cast.from, cast.to, fraction, normal)) return;
        if (!(fraction < m_closestHitFraction)) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult r(&obj, child >= 0 ? &info : nullptr, normal, fraction);
        addSingleResult(r, true);
    }

    // A body's compound of primitives, children in the order Bullet's compound ray test visits
    // them (its tree, else its list). False, untested, when a child is something else.
    bool CastCompound(const btCollisionObject& obj) {
        const btCollisionShape* shape = obj.getCollisionShape();
        if (!shape || !shape->isCompound()) return false;
        const auto& compound = *static_cast<const btCompoundShape*>(shape);
        bool wanted = false, primitives = true;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const btCollisionShape& c = *compound.getChildShape(i);
            primitives = primitives && IsPrimitive(c);
            const Collider* collider = ColliderOfShape(&c);
            wanted = wanted || (collider && mask.Contains(collider->object().layer()));
        }
        // A kart's own body under its wheel casts, on a layer they skip.
        if (!wanted) return true;
        if (!primitives) return false;
        const btTransform& pose = obj.getWorldTransform();
        auto child = [&](int i) {
            if (m_closestHitFraction == btScalar(0)) return;
            CastPrimitive(obj, *compound.getChildShape(i), pose * compound.getChildTransform(i), i);
        };
        if (const btDbvt* tree = compound.getDynamicAabbTree()) {
            struct Leaves final : btDbvt::ICollide {
                decltype(child)& visit;
                explicit Leaves(decltype(child)& v) : visit(v) {}
                void Process(const btDbvtNode* leaf) override { visit(leaf->dataAsInt); }
            } leaves(child);
            btDbvt::rayTest(tree->m_root, pose.invXform(cast.from), pose.invXform(cast.to), leaves);
        } else {
            for (int i = 0; i < compound.getNumChildShapes(); ++i) child(i);
        }
        return true;
    }

    // Bullet's own ray test of a mesh, with the grid in place of the tree walk.
    bool CastMesh(const btCollisionObject& obj, const MeshRayGrid& grid) {
        struct Bridge final : btTriangleRaycastCallback {
            btCollisionWorld::RayResultCallback& result;
            const btCollisionObject& object;
            Bridge(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r,
                   const btCollisionObject& o)
                : btTriangleRaycastCallback(f, t, r.m_flags), result(r), object(o) {}
            btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part,
                               int triangle) override {
                btCollisionWorld::LocalShapeInfo info;
                info.m_shapePart = part;
                info.m_triangleIndex = triangle;
                btCollisionWorld::LocalRayResult r(
                    &object, &info, object.getWorldTransform().getBasis() * normalLocal, fraction);
                return result.addSingleResult(r, true);
            }
        };
        const btTransform toLocal = obj.getWorldTransform().inverse();
        const btVector3 from = toLocal * cast.from, to = toLocal * cast.to;
        Bridge bridge(from, to, *this, obj);
        bridge.m_hitFraction = m_closestHitFraction;
        return grid.Raycast(from, to, bridge);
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
    AllHits(const Cast& c, LayerMask m, QueryTriggers t, bool grids, std::span<RaycastHit> o)
        : Filtered(c, m, t, grids), out(o) {}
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
    ClosestHit(const Cast& c, LayerMask m, QueryTriggers t, bool grids) : Filtered(c, m, t, grids) {}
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

void PhysicsWorld::Impl::RayTest(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& cb) {
    if (!rayAcceleration) {
        world->rayTest(from, to, cb);
        return;
    }
    // What btCollisionWorld::rayTest does, step by step: its ray set-up, the broadphase's leaves
    // (the fixed set through the index: the same leaves in the same order), and each object met
    // tested as Bullet tests it.
    btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    for (int k = 0; k < 3; ++k)
        inverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
    const unsigned signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
    const btScalar lambdaMax = dir.dot(to - from);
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
            btCollisionWorld::rayTestSingle(fromT, toT, obj, obj->getCollisionShape(),
                                            obj->getWorldTransform(), cb);
    };
    // The dynamic set's leaves, then the fixed set's, in Bullet's order.
    rayIndex.SyncDynamic(*broadphase, broadphaseEpoch, filter::kTrigger);
    rayIndex.VisitDynamic(cb.m_collisionFilterMask, from, inverse, signs, lambdaMax, visit);
    rayIndex.Visit(from, inverse, signs, lambdaMax, visit);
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
