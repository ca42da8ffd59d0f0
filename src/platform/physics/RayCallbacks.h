#pragma once
// The ray callbacks behind PhysicsWorld's casts, shared by single rays (PhysicsQueries.cpp) and rays
// of a gathered region (RayRegion.cpp). Only the physics sources include this.
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PrimitiveRay.h"

namespace eng::rays {

// An unbounded cast still needs an end point.
inline constexpr float kMaxCastDistance = 1e5f;

struct Cast {
    btVector3 from, to;
    float length = 0;
};

inline bool MakeCast(const Vec3& origin, const Vec3& direction, float maxDistance, Cast& out) {
    float len = math::Magnitude(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0) || !math::IsFinite(origin) || !math::IsFinite(direction))
        return false;
    out.length = std::isfinite(maxDistance) ? std::min(maxDistance, kMaxCastDistance) : kMaxCastDistance;
    out.from = ToBt(origin);
    out.to = ToBt(origin + direction / len * out.length);
    return true;
}

// What a body's compound is to a ray on these layers.
enum class Compound {
    NotOne,      // not a compound: Bullet tests it
    Unwanted,    // no child on the ray's layers (a kart's own body under its wheels): never hit
    Mixed,       // a child that is not a primitive: Bullet tests it
    Primitives,  // every child a box, sphere or capsule: tested here
};

inline Compound CompoundKind(const btCollisionObject& obj, LayerMask mask) {
    const btCollisionShape* shape = obj.getCollisionShape();
    if (!shape || !shape->isCompound()) return Compound::NotOne;
    const auto& compound = *static_cast<const btCompoundShape*>(shape);
    bool wanted = false, primitives = true;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape& c = *compound.getChildShape(i);
        primitives = primitives && IsPrimitive(c);
        const Collider* collider = ColliderOfShape(&c);
        wanted = wanted || (collider && mask.Contains(collider->object().layer()));
    }
    if (!wanted) return Compound::Unwanted;
    return primitives ? Compound::Primitives : Compound::Mixed;
}

// The groups a query ray collides with.
inline int RayMask(QueryTriggers triggers) {
    return filter::kDynamic | filter::kKinematic | filter::kStatic |
           (triggers == QueryTriggers::Collide ? filter::kTrigger : 0);
}

struct Filtered : btCollisionWorld::RayResultCallback {
    const Cast& cast;
    LayerMask mask;
    bool triggers;
    bool grids;

    Filtered(const Cast& c, LayerMask m, QueryTriggers t, bool useGrids)
        : cast(c), mask(m), triggers(t == QueryTriggers::Collide), grids(useGrids) {
        m_collisionFilterGroup = filter::kQuery;
        m_collisionFilterMask = RayMask(t);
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
        if (grids && &shape == ci.shape.get() && ci.RayGrid() && self->CastMesh(*obj, *ci.RayGrid()))
            return false;
        // Bullet walks the mesh only when the grid declines the ray.
        EnsureMeshTree(*obj);
        return true;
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
        switch (CompoundKind(obj, mask)) {
            case Compound::NotOne:
            case Compound::Mixed:
                return false;
            case Compound::Unwanted:
                return true;
            case Compound::Primitives:
                break;
        }
        CastChildren(obj);
        return true;
    }

    void CastChildren(const btCollisionObject& obj) {
        const auto& compound = *static_cast<const btCompoundShape*>(obj.getCollisionShape());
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
    }

    // Reports a mesh's triangle hits as Bullet's ray test of the mesh does.
    struct Bridge final : btTriangleRaycastCallback {
        btCollisionWorld::RayResultCallback& result;
        const btCollisionObject& object;
        Bridge(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r,
               const btCollisionObject& o)
            : btTriangleRaycastCallback(f, t, r.m_flags), result(r), object(o) {}
        btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int triangle) override {
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = part;
            info.m_triangleIndex = triangle;
            btCollisionWorld::LocalRayResult r(&object, &info,
                                               object.getWorldTransform().getBasis() * normalLocal, fraction);
            return result.addSingleResult(r, true);
        }
    };

    // Bullet's own ray test of a mesh, with the grid in place of the tree walk.
    bool CastMesh(const btCollisionObject& obj, const MeshRayGrid& grid) {
        const btTransform toLocal = obj.getWorldTransform().inverse();
        const btVector3 from = toLocal * cast.from, to = toLocal * cast.to;
        Bridge bridge(from, to, *this, obj);
        bridge.m_hitFraction = m_closestHitFraction;
        return grid.Raycast(from, to, bridge);
    }

    // The same over leaves of the grid gathered for a region the ray lies in (`from` and `to` in
    // the mesh's frame).
    void CastLeaves(const btCollisionObject& obj, const MeshRayGrid& grid, const btVector3& from,
                    const btVector3& to, std::span<const uint32_t> leaves) {
        Bridge bridge(from, to, *this, obj);
        bridge.m_hitFraction = m_closestHitFraction;
        grid.Raycast(from, to, leaves, bridge);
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

// A ray as btCollisionWorld::rayTest sets it up for its walk of the broadphase.
struct BroadphaseRay {
    btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
    btVector3 inverse;
    unsigned signs[3];
    btScalar lambdaMax;
    BroadphaseRay(const btVector3& from, const btVector3& to) {
        fromT.setOrigin(from);
        toT.setOrigin(to);
        btVector3 dir = to - from;
        dir.normalize();
        for (int k = 0; k < 3; ++k)
            inverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
        for (int k = 0; k < 3; ++k) signs[k] = inverse[k] < 0.0;
        lambdaMax = dir.dot(to - from);
    }
    // btDbvt::rayTestInternal's test of a node, for a ray without extent.
    bool Passes(const btVector3& from, const btVector3 bounds[2]) const {
        btScalar tmin = 1.f;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, lambdaMax);
    }
};

// Everything a ray's hits depend on, short of the objects' shapes and layers: a region gathered
// under one stamp answers for the world while the stamp holds.
struct RayStamp {
    uint64_t epoch = ~uint64_t{0};
    int gid = 0;
    unsigned updates = 0;
    const btDbvtNode* roots[2] = {nullptr, nullptr};
    int leaves[2] = {0, 0};
    unsigned opath[2] = {0, 0};
    bool operator==(const RayStamp&) const = default;
};

inline RayStamp StampOf(const PhysicsWorld::Impl& w) {
    const btDbvtBroadphase& bp = *w.broadphase;
    RayStamp s;
    s.epoch = w.broadphaseEpoch;
    s.gid = bp.m_gid;
    s.updates = bp.m_updates_call;
    for (int k = 0; k < 2; ++k) {
        s.roots[k] = bp.m_sets[k].m_root;
        s.leaves[k] = bp.m_sets[k].m_leaves;
        s.opath[k] = bp.m_sets[k].m_opath;
    }
    return s;
}

}  // namespace eng::rays
