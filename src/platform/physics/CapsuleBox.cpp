// Capsule against box in closed form. Bullet's iterative convex test works to a tolerance relative
// to the shapes' size, so against a 600 m wall box a capsule's contact normal leans along the wall
// and a kart grazing it at 10 degrees lost most of its speed; this answers the same for any length.
#include "platform/physics/CapsuleBox.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Nearest point of the origin-centred box to p. A point inside comes back unchanged, so its
// distance is exactly zero. The half extents must not be negative, as std::clamp needs ordered
// limits.
btVector3 ClampToBox(const btVector3& p, const btVector3& half) {
    return {std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
            std::clamp(p.z(), -half.z(), half.z())};
}

}  // namespace

// Works in two stages: the nearest pair between segment and box gives the answer whenever they are
// apart, even if the radius makes the surfaces overlap. Only a segment that touches or enters the
// box goes on to the face search.
CapsuleBoxClosest ClosestCapsuleBox(const btVector3& a, const btVector3& b, float radius,
                                    const btVector3& half) {
    const btVector3 d = b - a;
    // The squared distance from the segment's point at t to the box is a convex quadratic between
    // the t where the segment crosses a face's plane: minimise each piece exactly.
    // 0, the crossings in order, then 1.
    float cuts[8] = {0, 1};
    int n = 2;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this pair of faces never crosses them, and dividing by d[i] would
        // fail.
        if (d[i] == 0) continue;
        for (float side : {-half[i], half[i]}) {
            const float t = (side - a[i]) / d[i];
            if (!(t > 0 && t < 1)) continue;
            int at = n++;
            // Insertion sort that keeps 0 in slot 0 and pushes 1 along as the last entry:
            // crossings 0.7 then 0.3 leave 0, 0.3, 0.7, 1. Two ends and at most six crossings fill
            // the eight slots.
            for (; at > 1 && cuts[at - 1] > t; --at) cuts[at] = cuts[at - 1];
            cuts[at] = t;
        }
    }
    float bestT = 0, best = INFINITY;
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1], mid = 0.5f * (t0 + t1);
        // On this piece each axis is below, inside or above the box throughout.
        float num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            const float x = a[i] + mid * d[i];
            // Only axes outside the box add to the distance. Setting the derivative of the sum of
            // (off + t * d)^2 to zero gives t = -num / den.
            if (x > half[i] || x < -half[i]) {
                const float off = a[i] - (x > half[i] ? half[i] : -half[i]);
                num += d[i] * off;
                den += d[i] * d[i];
            }
        }
        // With den at 0 the distance is constant over the piece, so its start serves. For a = (-2,
        // 3, 0), b = (2, 3, 0) and half extents of 1, the first piece ends at t = 0.25 with
        // distance 2, and the middle piece stays at 2.
        const float t = den > 0 ? std::clamp(-num / den, t0, t1) : t0;
        const btVector3 p = a + d * t;
        const float dist2 = (p - ClampToBox(p, half)).length2();
        // The strict comparison keeps the earliest t when pieces tie, so a segment parallel to a
        // face gets its contact towards a.
        if (dist2 < best) {
            best = dist2;
            bestT = t;
        }
    }
    const btVector3 p = a + d * bestT;
    const btVector3 q = ClampToBox(p, half);
    const float dist = std::sqrt(best);
    // The threshold keeps the division from blowing up when p and q all but coincide, where their
    // difference no longer gives a usable direction.
    if (dist > 1e-5f) return {dist - radius, q, (p - q) / dist};

    // The segment reaches into the box: out through the face that needs the least push, from the
    // end deepest behind it.
    CapsuleBoxClosest out{-INFINITY, q, btVector3(0, 1, 0)};
    for (int i = 0; i < 3; ++i)
        for (float s : {-1.0f, 1.0f}) {
            // The end with the smaller coordinate along the outward normal lies deepest, so moving
            // it to the face brings the whole segment out. With half extent 1, deepest coordinate
            // 0.5 and radius 0.5, push is 0.5 and the distance -1.
            const btVector3& deep = s * a[i] < s * b[i] ? a : b;
            const float push = half[i] - s * deep[i];
            // The largest (least negative) distance wins. The first face tried beats the initial
            // -INFINITY, and a tie keeps the earlier face.
            if (-push - radius <= out.distance) continue;
            // The deep end may lie beyond the box sideways, so it is clamped first and then moved
            // onto the face along axis i.
            btVector3 face = ClampToBox(deep, half);
            face[i] = s * half[i];
            btVector3 normal(0, 0, 0);
            normal[i] = s;
            out = {-push - radius, face, normal};
        }
    return out;
}

namespace {

// Bullet's per-pair algorithm around ClosestCapsuleBox. swapped_ tells which wrapper is the box
// and must match the order of the pair in each call.
class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                        const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, w0, w1), manifold_(manifold), swapped_(swapped) {
        const btCollisionObjectWrapper* capsule = swapped ? w1 : w0;
        const btCollisionObjectWrapper* box = swapped ? w0 : w1;
        // A manifold handed in by the caller is used as it is. One is requested only when none
        // came and the two objects may collide, and own_ marks it for release here.
        if (!manifold_ &&
            m_dispatcher->needsCollision(capsule->getCollisionObject(), box->getCollisionObject())) {
            manifold_ =
                m_dispatcher->getNewManifold(capsule->getCollisionObject(), box->getCollisionObject());
            own_ = true;
        }
    }
    ~CapsuleBoxAlgorithm() override {
        if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        // No manifold means the constructor found that the pair needs no collision.
        if (!manifold_) return;
        const btCollisionObjectWrapper* capsuleWrap = swapped_ ? w1 : w0;
        const btCollisionObjectWrapper* boxWrap = swapped_ ? w0 : w1;
        const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const btTransform& boxPose = boxWrap->getWorldTransform();
        const btTransform& capsulePose = capsuleWrap->getWorldTransform();
        btVector3 axis(0, 0, 0);
        // Half the distance between the cap centres, along the capsule's own axis. Both ends then
        // go to the box's frame, where the box is axis-aligned and centred as ClosestCapsuleBox
        // requires.
        axis[capsule->getUpAxis()] = capsule->getHalfHeight();
        const btVector3 a = boxPose.invXform(capsulePose(axis));
        const btVector3 b = boxPose.invXform(capsulePose(-axis));
        const CapsuleBoxClosest c =
            ClosestCapsuleBox(a, b, capsule->getRadius(), box->getHalfExtentsWithMargin());
        result->setPersistentManifold(manifold_);
        // Contacts are also added while the surfaces are still slightly apart, up to the distance
        // at which the manifold would drop them.
        if (c.distance < manifold_->getContactBreakingThreshold()) {
            const btVector3 normal = boxPose.getBasis() * c.normal;
            const btVector3 onBox = boxPose(c.onBox);
            // Points and normals are given for the manifold's second object.
            if (manifold_->getBody0() == boxWrap->getCollisionObject())
                result->addContactPoint(-normal, onBox + normal * c.distance, c.distance);
            else
                result->addContactPoint(normal, onBox, c.distance);
        }
        // Refreshing drops points that have separated or slid away. A manifold handed in is left
        // to its owner.
        if (own_ && manifold_->getNumContacts()) result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // The whole step as a fraction: no earlier impact is reported.
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && own_) manifolds.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_;
    bool own_ = false;
    bool swapped_;
};

// Compares the full longest side: a half extent of 20 gives exactly 40 and still counts as short.
// The cast is unchecked, so the shape must be a btBoxShape.
bool IsLong(const btCollisionShape* shape) {
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    return 2.0f * half[half.maxAxis()] > kLongBoxSide;
}

class CapsuleBoxCreateFunc : public btCollisionAlgorithmCreateFunc {
public:
    CapsuleBoxCreateFunc(btCollisionAlgorithmCreateFunc* fallback, bool swapped) : fallback_(fallback) {
        m_swapped = swapped;
    }

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        // The choice is made when the pair's algorithm is created and holds for that algorithm's
        // life.
        const btCollisionObjectWrapper* box = m_swapped ? w0 : w1;
        if (!IsLong(box->getCollisionShape())) return fallback_->CreateCollisionAlgorithm(ci, w0, w1);
        // The memory comes from the dispatcher, which also destroys the algorithm and takes the
        // memory back, hence placement new.
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
        return new (memory) CapsuleBoxAlgorithm(ci.m_manifold, ci, w0, w1, m_swapped);
    }

private:
    btCollisionAlgorithmCreateFunc* fallback_;
};

}  // namespace

// The fallback still belongs to `config`, which must therefore outlive the returned object. It is
// looked up in the same shape order as `swapped` describes.
std::unique_ptr<btCollisionAlgorithmCreateFunc> MakeCapsuleBoxCreateFunc(btCollisionConfiguration& config,
                                                                         bool swapped) {
    btCollisionAlgorithmCreateFunc* fallback =
        swapped ? config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE)
                : config.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    return std::make_unique<CapsuleBoxCreateFunc>(fallback, swapped);
}

}  // namespace eng
