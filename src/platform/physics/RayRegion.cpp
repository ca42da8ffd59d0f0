// Rays of a gathered region: what a box can reach is found once, then each ray in it tests only
// that, with the same tests in the same order as a single ray.
#include <algorithm>

#include "platform/physics/RayCallbacks.h"

namespace eng {

using namespace rays;

namespace {

// A gathering reaches this far past its region, so that the next region of the same rays (a step
// later, the kart a little further on) lies inside it and only sifts what it found.
constexpr float kReach = 1.5f;

bool Inside(const btVector3& lo, const btVector3& hi, const btVector3& outerLo, const btVector3& outerHi) {
    return lo.x() >= outerLo.x() && lo.y() >= outerLo.y() && lo.z() >= outerLo.z() && hi.x() <= outerHi.x() &&
           hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
}

}  // namespace

struct RayRegion::Impl {
    enum class Kind : uint8_t {
        Primitive,  // a box, sphere or capsule of its own
        Compound,   // a body's compound of primitives
        Mesh,       // a mesh with a grid: the leaves gathered for the region
        MeshRays,   // a mesh with a grid whose leaves were not gathered: the grid per ray
        Bullet,     // anything else: Bullet's test of the object
    };
    struct Candidate {
        btVector3 bounds[2];  // the broadphase leaf's volume
        const btCollisionObject* object;
        Kind kind;
        // Mesh: its leaves in `leaves`, the box around them and the world-to-mesh transform.
        bool moved = false;  // the transform is not the identity
        uint32_t first = 0, count = 0;
        btVector3 leavesLo{0, 0, 0}, leavesHi{0, 0, 0};
        btTransform toLocal = btTransform::getIdentity();
    };
    // What one source (the fixed set, a mesh's grid) offered for a box a little larger than the
    // region, in the order it offered it.
    struct Reach {
        uint64_t source = 0;  // the index's generation or the grid's serial; 0 for none
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};
        std::vector<uint32_t> items;
    };

    const PhysicsWorld::Impl* world = nullptr;
    RayStamp stamp;
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    LayerMask mask = LayerMask::All();
    QueryTriggers triggers = QueryTriggers::Ignore;
    bool gathered = false;
    std::vector<Candidate> candidates;  // in the order Bullet's walk meets them
    std::vector<uint32_t> leaves;

    Reach fixed;  // items: the fixed set's leaves
    std::vector<const btDbvtNode*> fixedNodes;
    // The meshes of the last gathering and of this one.
    std::vector<Reach> meshes, meshesNow;

    // Adds the object behind a broadphase leaf, as the ray callback would take it.
    void Consider(const btDbvtNode* leaf);
    // The mesh's leaves for the region (in the mesh's frame), from what the last gathering found
    // when the region lies inside it. False when the grid cannot gather so large a box.
    bool MeshLeaves(const MeshRayGrid& grid, const btVector3& localLo, const btVector3& localHi,
                    Candidate& c);
};

RayRegion::RayRegion() : impl_(std::make_unique<Impl>()) {}
RayRegion::~RayRegion() = default;

bool RayRegion::Impl::MeshLeaves(const MeshRayGrid& grid, const btVector3& localLo, const btVector3& localHi,
                                 Candidate& c) {
    auto last =
        std::find_if(meshes.begin(), meshes.end(), [&](const Reach& r) { return r.source == grid.serial(); });
    Reach reach;
    if (last != meshes.end() && Inside(localLo, localHi, last->lo, last->hi)) {
        reach = std::move(*last);
        last->source = 0;
    } else {
        if (last != meshes.end()) {
            reach.items = std::move(last->items);  // its storage
            last->source = 0;
        }
        reach.source = grid.serial();
        reach.lo = localLo - btVector3(kReach, kReach, kReach);
        reach.hi = localHi + btVector3(kReach, kReach, kReach);
        reach.items.clear();
        btVector3 unusedLo, unusedHi;
        if (!grid.Gather(reach.lo, reach.hi, reach.items, unusedLo, unusedHi)) return false;
    }
    c.first = static_cast<uint32_t>(leaves.size());
    grid.Refine(reach.items, localLo, localHi, leaves, c.leavesLo, c.leavesHi);
    c.count = static_cast<uint32_t>(leaves.size()) - c.first;
    meshesNow.push_back(std::move(reach));
    return true;
}

void RayRegion::Impl::Consider(const btDbvtNode* leaf) {
    if (!TestAabbAgainstAabb2(leaf->volume.Mins(), leaf->volume.Maxs(), lo, hi)) return;
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    // RayResultCallback::needsCollision.
    if (!(proxy->m_collisionFilterGroup & RayMask(triggers)) ||
        !(filter::kQuery & proxy->m_collisionFilterMask))
        return;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    Candidate c{{leaf->volume.Mins(), leaf->volume.Maxs()}, obj, Kind::Bullet};
    if (obj->getUserIndex() != kOwnObject) {
        switch (CompoundKind(*obj, mask)) {
            case Compound::Unwanted:
                return;
            case Compound::Primitives:
                c.kind = Kind::Compound;
                break;
            case Compound::NotOne:
            case Compound::Mixed:
                break;
        }
        candidates.push_back(c);
        return;
    }
    const auto* collider = static_cast<const Collider*>(obj->getUserPointer());
    if (!mask.Contains(collider->object().layer())) return;
    const btCollisionShape& shape = *obj->getCollisionShape();
    const Collider::Impl& ci = *collider->impl();
    if (IsPrimitive(shape)) {
        c.kind = Kind::Primitive;
    } else if (&shape == ci.shape.get() && ci.RayGrid()) {
        c.kind = Kind::MeshRays;
        // The region's box in the mesh's frame: its centre moved, its half extents turned.
        c.toLocal = obj->getWorldTransform().inverse();
        const btMatrix3x3& basis = c.toLocal.getBasis();
        c.moved = !(basis == btMatrix3x3::getIdentity() && c.toLocal.getOrigin().isZero());
        btVector3 localLo = lo, localHi = hi;
        if (c.moved) {
            const btVector3 centre = c.toLocal * ((lo + hi) * 0.5f), half = (hi - lo) * 0.5f;
            const btVector3 extent(basis[0].absolute().dot(half), basis[1].absolute().dot(half),
                                   basis[2].absolute().dot(half));
            localLo = centre - extent;
            localHi = centre + extent;
        }
        if (MeshLeaves(*ci.RayGrid(), localLo, localHi, c)) {
            if (c.count == 0) return;  // no triangle within reach: no ray in the region hits it
            c.kind = Kind::Mesh;
        }
    }
    candidates.push_back(c);
}

void PhysicsWorld::GatherRays(RayRegion& region, const Vec3& lo, const Vec3& hi, LayerMask mask,
                              QueryTriggers triggers) const {
    RayRegion::Impl& r = *region.impl_;
    Impl& w = *impl_;
    w.SyncTopology();
    r.world = &w;
    r.candidates.clear();
    r.leaves.clear();
    r.gathered = false;
    if (!w.rayAcceleration || !math::IsFinite(lo) || !math::IsFinite(hi)) return;
    r.lo = ToBt(glm::min(lo, hi));
    r.hi = ToBt(glm::max(lo, hi));
    r.mask = mask;
    r.triggers = triggers;
    w.rayIndex.Sync(*w.broadphase, w.broadphaseEpoch);
    w.rayIndex.SyncDynamic(*w.broadphase, w.broadphaseEpoch, filter::kTrigger);
    r.meshesNow.clear();
    for (const btDbvtNode* leaf : w.rayIndex.dynamicLeaves(RayMask(triggers))) r.Consider(leaf);
    // The fixed set's leaves near the region: the last gathering's while the set is as it was and
    // the region lies inside what that one reached.
    if (r.fixed.source != w.rayIndex.generation() || !Inside(r.lo, r.hi, r.fixed.lo, r.fixed.hi)) {
        r.fixed.source = w.rayIndex.generation();
        r.fixed.lo = r.lo - btVector3(kReach, kReach, kReach);
        r.fixed.hi = r.hi + btVector3(kReach, kReach, kReach);
        r.fixedNodes.clear();
        const bool gathered = w.rayIndex.GatherBox(r.fixed.lo, r.fixed.hi, [&](const btDbvtNode* leaf) {
            if (TestAabbAgainstAabb2(leaf->volume.Mins(), leaf->volume.Maxs(), r.fixed.lo, r.fixed.hi))
                r.fixedNodes.push_back(leaf);
        });
        if (!gathered) {
            r.fixed.source = 0;
            return;
        }
    }
    for (const btDbvtNode* leaf : r.fixedNodes) r.Consider(leaf);
    r.meshes.swap(r.meshesNow);
    r.stamp = StampOf(w);
    r.gathered = true;
}

int PhysicsWorld::RaycastAll(const RayRegion& region, const Vec3& origin, const Vec3& direction,
                             float maxDistance, std::span<RaycastHit> hits) const {
    const RayRegion::Impl& r = *region.impl_;
    Cast cast;
    if (hits.empty() || r.mask == LayerMask::None() || !MakeCast(origin, direction, maxDistance, cast))
        return 0;
    impl_->SyncTopology();
    // A ray that leaves the box, or a world that changed since the gathering: the ordinary way.
    btVector3 rayLo = cast.from, rayHi = cast.from;
    rayLo.setMin(cast.to);
    rayHi.setMax(cast.to);
    if (!r.gathered || r.world != impl_.get() || !(r.stamp == StampOf(*impl_)) ||
        !TestAabbAgainstAabb2(rayLo, rayLo, r.lo, r.hi) || !TestAabbAgainstAabb2(rayHi, rayHi, r.lo, r.hi))
        return RaycastAll(origin, direction, maxDistance, hits, r.mask, r.triggers);

    AllHits cb(cast, r.mask, r.triggers, true, hits);
    const BroadphaseRay ray(cast.from, cast.to);
    for (const RayRegion::Impl::Candidate& c : r.candidates) {
        // btSingleRayCallback::process: a full buffer ends the cast.
        if (cb.m_closestHitFraction == btScalar(0.f)) break;
        if (!ray.Passes(cast.from, c.bounds)) continue;
        const btCollisionObject& obj = *c.object;
        switch (c.kind) {
            case RayRegion::Impl::Kind::Primitive:
                cb.CastPrimitive(obj, *obj.getCollisionShape(), obj.getWorldTransform(), -1);
                break;
            case RayRegion::Impl::Kind::Compound:
                cb.CastChildren(obj);
                break;
            case RayRegion::Impl::Kind::Mesh: {
                const btVector3 from = c.moved ? c.toLocal * cast.from : cast.from;
                const btVector3 to = c.moved ? c.toLocal * cast.to : cast.to;
                // Past every gathered leaf: none of their tests would pass.
                btVector3 rayLo = from, rayHi = from;
                rayLo.setMin(to);
                rayHi.setMax(to);
                if (!TestAabbAgainstAabb2(rayLo, rayHi, c.leavesLo, c.leavesHi)) break;
                const auto* collider = static_cast<const Collider*>(obj.getUserPointer());
                cb.CastLeaves(obj, *collider->impl()->RayGrid(), from, to,
                              std::span(r.leaves.data() + c.first, c.count));
                break;
            }
            case RayRegion::Impl::Kind::MeshRays: {
                const auto* collider = static_cast<const Collider*>(obj.getUserPointer());
                if (cb.CastMesh(obj, *collider->impl()->RayGrid())) break;
                [[fallthrough]];
            }
            case RayRegion::Impl::Kind::Bullet:
                EnsureMeshTree(obj);
                btCollisionWorld::rayTestSingle(ray.fromT, ray.toT, const_cast<btCollisionObject*>(&obj),
                                                obj.getCollisionShape(), obj.getWorldTransform(), cb);
                break;
        }
    }
    return cb.count;
}

}  // namespace eng
