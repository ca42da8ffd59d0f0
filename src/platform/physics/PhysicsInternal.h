#pragma once
// Bullet-side state of the physics components and the world. Only the physics sources include this.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/BroadphaseRayIndex.h"
#include "platform/physics/MeshRayGrid.h"
#include "platform/physics/MeshTree.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ProfiledWorld.h"

namespace eng {

// Collision filter groups. Rays belong to kQuery; every object lets queries in.
namespace filter {
constexpr int kDynamic = 1 << 0;
constexpr int kKinematic = 1 << 1;
constexpr int kStatic = 1 << 2;
constexpr int kTrigger = 1 << 3;
constexpr int kQuery = 1 << 4;
}  // namespace filter

// Marks what a btCollisionObject stands for (its user index); the user pointer is the component.
enum ObjectKind : int { kOwnObject = 1, kBodyObject = 2 };

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
// The pose version after bringing the transform up to date: a transform left dirty would not bump
// its version again on the next change.
inline uint64_t SettledVersion(const Transform& t) {
    t.localToWorldMatrix();
    return t.poseVersion();
}
inline btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

enum class ShapeKind { Unknown, Box, Sphere, Capsule, Mesh, Terrain };

// A triangle mesh whose tree is built when something first needs it, so a level's pieces that no
// kart comes near never pay for one (most of a level's start-up went into building them all). It is
// the tree Bullet would have built at once (see MeshTree.h): the same triangles are visited in the
// same order.
class LazyTreeMesh final : public btBvhTriangleMeshShape {
public:
    explicit LazyTreeMesh(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true, false) {}

    void EnsureTree() const {
        if (tree_) return;
        auto* self = const_cast<LazyTreeMesh*>(this);
        tree_ = std::make_unique<MeshTree>();
        tree_->Build(*self->getMeshInterface(), m_localAabbMin, m_localAabbMax);
        self->setOptimizedBvh(tree_.get(), getLocalScaling());
    }
    // Contacts come through here.
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override {
        EnsureTree();
        btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
    }

private:
    mutable std::unique_ptr<MeshTree> tree_;  // not Bullet's to free
};

// Bullet's ray and sweep tests go straight to a mesh's tree: each caller about to hand one a mesh
// builds its tree first.
inline void EnsureMeshTree(const btCollisionObject& obj) {
    const btCollisionShape* shape = obj.getCollisionShape();
    if (shape && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        static_cast<const LazyTreeMesh*>(shape)->EnsureTree();
}

// Where a collider lives in the world: a child of its body's compound shape, a collision object of
// its own (static colliders, triggers, meshes and terrain), or nowhere (disabled, no shape).
enum class Placement { None, Compound, Own };

struct Collider::Impl {
    explicit Impl(Collider& c);

    Collider& self;
    uint32_t id;  // creation order: gives pair keys that do not depend on addresses
    ShapeKind kind = ShapeKind::Unknown;
    PhysicsWorld::Impl* world = nullptr;  // set while registered

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    // Meshes: short rays find their triangles here. Built for the first ray that needs it, so a
    // level's pieces no ray reaches never pay for one.
    const MeshRayGrid* RayGrid() const;
    mutable std::unique_ptr<MeshRayGrid> rayGrid;
    mutable bool rayGridTried = false;
    std::vector<float> vertexData;
    std::vector<int> indexData;
    std::vector<float> heightData;
    btTransform offset = btTransform::getIdentity();  // shape frame in the transform's unscaled frame
    bool worldAligned = false;                        // terrain: ignores the transform's rotation

    // What the shape was built from, to notice changes of scene values at run time.
    Vec3 builtCenter{0.0f}, builtSize{0.0f}, builtScale{0.0f};
    float builtRadius = 0, builtHeight = 0;
    int builtDirection = 0;
    bool shapeDirty = true;
    bool buildFailed = false;  // reported once; retried when the values change
    bool trigger = false;      // isTrigger as placed

    Placement placement = Placement::None;
    Rigidbody* body = nullptr;                  // the body the collider moves with, if any
    std::unique_ptr<btCollisionObject> object;  // own object
    uint64_t poseVersion = 0;

    bool ShapeOutdated() const;
    bool FieldsChanged() const;  // cheap: compared every step
    bool ScaleChanged() const;   // walks the parents: only after the transform moved
    // Builds the shape from the current fields; false (and a logged error) on bad data.
    bool BuildShape();
    // The shape's world frame for the collider's current transform.
    btTransform ShapePose() const;
    float friction() const { return self.material ? self.material->dynamicFriction : 0.6f; }
    float bounciness() const { return self.material ? self.material->bounciness : 0.0f; }
};

struct Rigidbody::Impl {
    explicit Impl(Rigidbody& b);
    ~Impl();

    Rigidbody& self;
    PhysicsWorld::Impl* world = nullptr;  // set while registered
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    std::vector<Collider*> children;  // colliders in the compound

    // Settings as applied to Bullet, to notice changes of the public fields.
    bool kinematic = false;
    float appliedMass = -1;
    bool appliedGravity = false;
    bool massDirty = true;

    // Applied in the next step.
    Vec3 pendingDv{0.0f}, pendingAccel{0.0f};
    Vec3 pendingDw{0.0f}, pendingAngAccel{0.0f}, pendingTorque{0.0f}, pendingAngImpulse{0.0f};
    Vec3 kinematicVel{0.0f}, kinematicAngVel{0.0f};
    Vec3 freeze{1.0f};                     // angular factor: 0 on frozen axes
    Vec3 stepVel{0.0f}, stepAngVel{0.0f};  // velocities the step started with (contact reports)
    uint64_t poseVersion = 0;

    // Continuous detection: a sphere inside the body swept from the pose the step began at.
    std::unique_ptr<btSphereShape> sweepSphere;
    float sweepThreshold = 0;
    btVector3 stepFrom{0, 0, 0};

    Vec3 linear() const;
    Vec3 angular() const;
    Vec3 PointVelocity(const Vec3& worldPoint, const Vec3& v, const Vec3& w) const;
    void UpdateMass();
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    ProfileSlot profileSlot;  // the stepping engine's profile, during a step
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> sphereBox, boxSphere, capsuleBox, boxCapsule;
    std::unique_ptr<ProfiledDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<ProfiledWorld> world;
    std::unique_ptr<btOverlapFilterCallback> overlapFilter;
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<Collider*> colliders;              // registered: enabled and active
    std::vector<btCompoundShape*> movedCompounds;  // SyncPoses scratch
    std::vector<Rigidbody*> bodies;
    bool topologyDirty = false;
    bool rayAcceleration = true;  // mesh grids and the broadphase index (SetRayAcceleration)
    BroadphaseRayIndex rayIndex;
    // Bumped around every Bullet step and whenever objects join or leave the world: the index
    // rebuilds from the broadphase then.
    uint64_t broadphaseEpoch = 0;
    uint64_t hierarchySeen = 0;  // the engine's hierarchyVersion() at the last SyncPoses

    std::vector<uint64_t> ignored;  // sorted pair keys

    // ---- registration (PhysicsWorld.cpp)
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void SyncTopology();
    // btCollisionWorld::rayTest with the same objects in the same order, faster (PhysicsQueries.cpp).
    void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);
    // `hierarchy`: the engine's hierarchyVersion() now.
    void SyncPoses(uint64_t hierarchy);
    void Place(Collider& c);
    void Unplace(Collider& c);
    void AddBodyToWorld(Rigidbody& b);
    void RemoveBodyFromWorld(Rigidbody& b);
    void ApplyBodySettings(Rigidbody& b);
    void ApplyPending(float dt);
    void Step(float dt, uint64_t hierarchy);
    void SweepFastBodies();
    void WriteBack();
    bool IsIgnored(const Collider& a, const Collider& b) const;
    void RefreshPairs(Collider& c);

    // ---- events (PhysicsEvents.cpp)
    struct RawPoint {
        uint64_t key;
        uint32_t seq;
        Collider* a;  // lower id
        Collider* b;
        Vec3 point, normalOnA;  // normalOnA: the push A receives
        float separation;
    };
    struct Pair {
        uint64_t key;
        uint32_t seq;
        Collider* a;
        Collider* b;
        uint32_t first, count;  // into `points`, A's view then B's view
        bool trigger;
        bool begin;
    };
    struct TriggerPair {
        uint64_t key;
        Collider* a;
        Collider* b;
        friend bool operator<(const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; }
    };
    std::vector<RawPoint> raw;
    std::vector<ContactPoint> points;
    std::vector<Pair> pairs;
    // Pairs touching as of the last step (sorted by key), and the next step's being built.
    std::vector<uint64_t> contactKeys, nextContactKeys;
    std::vector<TriggerPair> triggerPairs, nextTriggerPairs;
    std::vector<TriggerPair> exits;
    // Exits of colliders leaving the world; held back while a pair's callbacks run, so both sides
    // of a pair hear its enter before anyone hears its exit.
    struct PendingExit {
        Collider* leaving;
        Rigidbody* leavingBody;
        Collider* other;
    };
    std::vector<PendingExit> pendingExits;
    bool dispatching = false;
    void FlushExits();
    void CollectPairs();
    void DispatchEvents();
    // Ends the pairs of a collider leaving the world: trigger exits now, contacts silently.
    void EndPairs(Collider& c, Rigidbody* body);
    void DispatchTrigger(uint32_t hook, Collider& self, Rigidbody* selfBody, Collider& other);
    void DispatchContact(uint32_t hook, Collider& self, const Collision& collision);
};

inline uint64_t PairKey(const Collider& a, const Collider& b) {
    uint64_t x = a.impl()->id, y = b.impl()->id;
    return x < y ? (x << 32 | y) : (y << 32 | x);
}

// The collider behind a collision object (and a compound child index, or -1).
Collider* ColliderOf(const btCollisionObject* object, int childIndex);

// PhysicsFilters.cpp: the broadphase filter of a world, and Bullet's process-wide shape callbacks
// (material mixing, ignored pairs inside compounds), which find their world through the colliders.
std::unique_ptr<btOverlapFilterCallback> MakeOverlapFilter(const PhysicsWorld::Impl& world);
void InstallShapeCallbacks();
// The collider behind a shape (own shapes and compound children carry it as user pointer).
inline Collider* ColliderOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

}  // namespace eng
