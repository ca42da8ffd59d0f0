// The physics world: registration of bodies and colliders, following their transforms, the step.
#include <LinearMath/btTransformUtil.h>

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics/CapsuleBox.h"
#include "platform/physics/PhysicsInternal.h"

namespace eng {

namespace {

bool IsConvex(ShapeKind k) {
    return k == ShapeKind::Box || k == ShapeKind::Sphere || k == ShapeKind::Capsule;
}

template <class T>
void EraseOne(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

}  // namespace

// ---------------------------------------------------------------- world

namespace {

// Bullet's pools of contact manifolds and pair algorithms: its default of 4096 each is about 3 MB
// written through at start-up, for a race that holds a few dozen (a few hundred with 64 karts);
// past the pool Bullet allocates.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

PhysicsWorld::Impl::Impl()
    : config(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher(std::make_unique<ProfiledDispatcher>(config.get(), profileSlot)),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world(std::make_unique<ProfiledWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(),
                                            profileSlot)),
      overlapFilter(MakeOverlapFilter(*this)) {
    world->setGravity(ToBt(gravity));
    world->getPairCache()->setOverlapFilterCallback(overlapFilter.get());
    // Static objects are re-bounded only when they move (see SyncPoses).
    world->setForceUpdateAllAabbs(false);
    // Bullet's default pairs a sphere with a box through its iterative convex test, whose contact
    // normal drifts on long boxes (a kart's body meeting a 400 m wall box bounced off it at
    // 6 m/s); the closed-form sphere-box test answers the same for any length.
    sphereBox = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    boxSphere = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    boxSphere->m_swapped = true;
    dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, sphereBox.get());
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, boxSphere.get());
    // Capsules drift the same way against long boxes (see CapsuleBox.cpp).
    capsuleBox = MakeCapsuleBoxCreateFunc(*config, false);
    boxCapsule = MakeCapsuleBoxCreateFunc(*config, true);
    dispatcher->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, capsuleBox.get());
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, boxCapsule.get());
    InstallShapeCallbacks();
}

PhysicsWorld::Impl::~Impl() {
    // Components outliving the world forget it.
    for (Collider* c : colliders) {
        Unplace(*c);
        c->impl()->world = nullptr;
    }
    for (Rigidbody* b : bodies) {
        RemoveBodyFromWorld(*b);
        b->impl()->world = nullptr;
    }
}

void PhysicsWorld::Impl::Register(Collider& c) {
    if (c.impl()->world || c.object().destroyRequested() || c.destroyRequested()) return;
    c.impl()->world = this;
    colliders.push_back(&c);
    topologyDirty = true;
}

void PhysicsWorld::Impl::Unregister(Collider& c) {
    Collider::Impl& ci = *c.impl();
    if (ci.world != this) return;
    EraseOne(colliders, &c);
    Rigidbody* body = ci.placement != Placement::None ? ci.body : nullptr;
    Unplace(c);
    ci.world = nullptr;
    // Ignoring lasts while the collider is in the world.
    const uint64_t id = ci.id;
    std::erase_if(ignored, [id](uint64_t k) { return (k >> 32) == id || (k & 0xffffffffu) == id; });
    EndPairs(c, body);
}

void PhysicsWorld::Impl::Register(Rigidbody& b) {
    if (b.impl()->world || b.object().destroyRequested() || b.destroyRequested()) return;
    b.impl()->world = this;
    bodies.push_back(&b);
    topologyDirty = true;
}

void PhysicsWorld::Impl::Unregister(Rigidbody& b) {
    Rigidbody::Impl& bi = *b.impl();
    if (bi.world != this) return;
    EraseOne(bodies, &b);
    // A disabled body takes its colliders out of the world with it.
    std::vector<Collider*> leaving;
    for (Collider* c : colliders)
        if (c->impl()->placement != Placement::None && c->impl()->body == &b) leaving.push_back(c);
    for (Collider* c : leaving) Unplace(*c);
    RemoveBodyFromWorld(b);
    bi.world = nullptr;
    topologyDirty = true;
    for (Collider* c : leaving) EndPairs(*c, &b);
}

void PhysicsWorld::Impl::AddBodyToWorld(Rigidbody& b) {
    Rigidbody::Impl& bi = *b.impl();
    btRigidBody& body = *bi.body;
    if (bi.kinematic != b.isKinematic) {
        // Switching keeps the motion: the set velocity becomes the simulated one and back.
        if (b.isKinematic) {
            bi.kinematicVel = ToVec(body.getLinearVelocity());
            bi.kinematicAngVel = ToVec(body.getAngularVelocity());
        } else {
            body.setLinearVelocity(ToBt(bi.kinematicVel));
            body.setAngularVelocity(ToBt(bi.kinematicAngVel * bi.freeze));
        }
    }
    bi.kinematic = b.isKinematic;
    ++broadphaseEpoch;
    btTransform pose = PoseOf(b.transform());
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    bi.UpdateMass();
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (bi.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (bi.kinematic) {
        world->addRigidBody(&body, filter::kKinematic, filter::kDynamic | filter::kTrigger | filter::kQuery);
    } else {
        world->addRigidBody(
            &body, filter::kDynamic,
            filter::kDynamic | filter::kKinematic | filter::kStatic | filter::kTrigger | filter::kQuery);
    }
    body.forceActivationState(DISABLE_DEACTIVATION);
    bi.inWorld = true;
    bi.poseVersion = SettledVersion(b.transform());
    ApplyBodySettings(b);
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(Rigidbody& b) {
    Rigidbody::Impl& bi = *b.impl();
    if (!bi.inWorld) return;
    ++broadphaseEpoch;
    world->removeRigidBody(bi.body.get());
    bi.inWorld = false;
}

void PhysicsWorld::Impl::ApplyBodySettings(Rigidbody& b) {
    Rigidbody::Impl& bi = *b.impl();
    if (b.isKinematic != bi.kinematic) {
        RemoveBodyFromWorld(b);
        AddBodyToWorld(b);  // comes back here with the new mode
        return;
    }
    if (bi.massDirty || b.mass != bi.appliedMass) bi.UpdateMass();
    bi.sweepThreshold = 0;
    if (b.continuousDetection && !bi.kinematic && !bi.children.empty()) {
        // Bullet sweeps only single convex shapes, not our compounds: the sweep is ours (see
        // SweepFastBodies), with a sphere inside the body, once it moves more than its radius.
        btVector3 lo, hi;
        bi.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        float r = 0.8f * std::min(half.x(), std::min(half.y(), half.z()));
        if (!bi.sweepSphere || bi.sweepSphere->getRadius() != r)
            bi.sweepSphere = std::make_unique<btSphereShape>(r);
        bi.sweepThreshold = r;
    }
    bool gravityOn = b.useGravity && !bi.kinematic;
    bi.body->setGravity(gravityOn ? ToBt(gravity) : btVector3(0, 0, 0));
    bi.appliedGravity = gravityOn;
}

void PhysicsWorld::Impl::Place(Collider& c) {
    Collider::Impl& ci = *c.impl();
    Rigidbody* body = c.GetComponentInParent<Rigidbody>(true);
    if (body && body->impl()->world != this) return;  // a disabled body keeps its colliders out
    if (ci.ShapeOutdated() && !ci.BuildShape()) return;
    if (!ci.shape) return;
    ci.body = body;
    if (body && IsConvex(ci.kind) && !ci.trigger) {
        Rigidbody::Impl& bi = *body->impl();
        btTransform local = PoseOf(body->transform()).inverse() * ci.ShapePose();
        bi.compound->addChildShape(local, ci.shape.get());
        bi.children.push_back(&c);
        bi.massDirty = true;
        ci.placement = Placement::Compound;
    } else {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(ci.shape.get());
        obj->setWorldTransform(ci.ShapePose());
        obj->setUserPointer(&c);
        obj->setUserIndex(kOwnObject);
        obj->setFriction(ci.friction());
        obj->setRestitution(ci.bounciness());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        int group = filter::kStatic, mask = filter::kDynamic | filter::kTrigger | filter::kQuery;
        if (ci.trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            group = filter::kTrigger;
            mask = filter::kDynamic | filter::kKinematic | filter::kQuery;
            // A trigger carried by a body also notices the static world.
            if (body) mask |= filter::kStatic | filter::kTrigger;
        } else {
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        }
        obj->setCollisionFlags(flags);
        ++broadphaseEpoch;
        world->addCollisionObject(obj.get(), group, mask);
        // Bullet skips pairs of two sleeping objects: what a body carries stays awake.
        obj->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        ci.object = std::move(obj);
        ci.placement = Placement::Own;
    }
    ci.poseVersion = SettledVersion(c.transform());
}

void PhysicsWorld::Impl::Unplace(Collider& c) {
    Collider::Impl& ci = *c.impl();
    if (ci.placement == Placement::Compound && ci.body) {
        Rigidbody::Impl& bi = *ci.body->impl();
        bi.compound->removeChildShape(ci.shape.get());
        EraseOne(bi.children, &c);
        bi.massDirty = true;
    } else if (ci.placement == Placement::Own && ci.object) {
        ++broadphaseEpoch;
        world->removeCollisionObject(ci.object.get());
        ci.object.reset();
    }
    ci.placement = Placement::None;
    ci.body = nullptr;
}

void PhysicsWorld::Impl::SyncTopology() {
    if (!topologyDirty) return;
    topologyDirty = false;
    for (Rigidbody* b : bodies)
        if (!b->impl()->inWorld) AddBodyToWorld(*b);
    for (Collider* c : colliders) {
        Collider::Impl& ci = *c->impl();
        Rigidbody* want = c->GetComponentInParent<Rigidbody>(true);
        if (want && want->impl()->world != this) want = nullptr;
        bool wantCompound = want && IsConvex(ci.kind) && !c->isTrigger;
        bool placedRight = ci.placement != Placement::None && ci.body == want &&
                           (ci.placement == Placement::Compound) == wantCompound;
        if (placedRight) continue;
        Unplace(*c);
        Place(*c);
    }
    for (Rigidbody* b : bodies) {
        Rigidbody::Impl& bi = *b->impl();
        if (!bi.massDirty) continue;
        bi.UpdateMass();
        // The compound changed: queries before the next step must see its new bounds.
        world->updateSingleAabb(bi.body.get());
    }
}

void PhysicsWorld::Impl::SyncPoses(uint64_t hierarchy) {
    SyncTopology();
    // Bodies coming and going mark the topology; only a new parent can change a placed
    // collider's body without that.
    const bool reparented = hierarchy != hierarchySeen;
    hierarchySeen = hierarchy;
    for (Collider* c : colliders) {
        Collider::Impl& ci = *c->impl();
        uint64_t v = c->transform().poseVersion();
        bool moved = v != ci.poseVersion;
        // Changed scene values (size, radius, trigger flag, scale) rebuild the shape; a move may
        // also have been a new parent, under another body or none.
        bool rehome = moved && reparented && ci.placement != Placement::None &&
                      c->GetComponentInParent<Rigidbody>(true) != ci.body;
        if (ci.FieldsChanged() || rehome || (moved && ci.ScaleChanged())) {
            Unplace(*c);
            Place(*c);
            continue;
        }
        if (ci.placement != Placement::Own || !moved) continue;
        ci.poseVersion = SettledVersion(c->transform());
        ci.object->setWorldTransform(ci.ShapePose());
        world->updateSingleAabb(ci.object.get());
    }
    for (Rigidbody* b : bodies) {
        Rigidbody::Impl& bi = *b->impl();
        ApplyBodySettings(*b);
        const Transform& t = b->transform();
        if (t.poseVersion() != bi.poseVersion) {
            // Someone moved the body's transform: teleport, keeping the velocity.
            btTransform pose = PoseOf(t);
            bi.body->setWorldTransform(pose);
            bi.body->setInterpolationWorldTransform(pose);
            bi.poseVersion = SettledVersion(t);
        }
    }
    // Compound children follow their transforms relative to the body (the kart's rotator turns
    // its body colliders every step). A compound's bounds are summed once, after all its children
    // moved, rather than once per child.
    movedCompounds.clear();
    for (Collider* c : colliders) {
        Collider::Impl& ci = *c->impl();
        if (ci.placement != Placement::Compound) continue;
        if (c->transform().poseVersion() == ci.poseVersion) continue;
        ci.poseVersion = SettledVersion(c->transform());
        btCompoundShape& compound = *ci.body->impl()->compound;
        btTransform local = PoseOf(ci.body->transform()).inverse() * ci.ShapePose();
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (compound.getChildShape(i) == ci.shape.get()) {
                compound.updateChildTransform(i, local, false);
                break;
            }
        if (std::find(movedCompounds.begin(), movedCompounds.end(), &compound) == movedCompounds.end())
            movedCompounds.push_back(&compound);
    }
    for (btCompoundShape* compound : movedCompounds) compound->recalculateLocalAabb();
}

// Velocities for the step: the forces and impulses gathered since the last one, drag, and the
// kinematic bodies' set motion.
void PhysicsWorld::Impl::ApplyPending(float dt) {
    for (Rigidbody* b : bodies) {
        Rigidbody::Impl& bi = *b->impl();
        btRigidBody& body = *bi.body;
        if (bi.kinematic) {
            // Moved by its set velocity; Bullet derives the contact velocity from the two poses.
            btTransform from = body.getWorldTransform(), to;
            btTransformUtil::integrateTransform(from, ToBt(bi.kinematicVel), ToBt(bi.kinematicAngVel), dt,
                                                to);
            body.setInterpolationWorldTransform(from);
            body.setWorldTransform(to);
            bi.stepVel = bi.kinematicVel;
            bi.stepAngVel = bi.kinematicAngVel;
        } else {
            Vec3 v = ToVec(body.getLinearVelocity()) + bi.pendingDv + bi.pendingAccel * dt;
            const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
            Vec3 w = ToVec(body.getAngularVelocity()) + bi.pendingDw + bi.pendingAngAccel * dt +
                     ToVec(invInertia * ToBt(bi.pendingTorque * dt + bi.pendingAngImpulse));
            w *= bi.freeze;
            // Drag as 1 / (1 + drag dt): stable for any drag.
            v *= 1.0f / (1.0f + std::max(0.0f, b->drag) * dt);
            w *= 1.0f / (1.0f + std::max(0.0f, b->angularDrag) * dt);
            body.setLinearVelocity(ToBt(v));
            body.setAngularVelocity(ToBt(w));
            bi.stepVel = bi.appliedGravity ? v + gravity * dt : v;
            bi.stepAngVel = w;
        }
        bi.stepFrom = body.getWorldTransform().getOrigin();
        bi.pendingDv = bi.pendingAccel = bi.pendingDw = bi.pendingAngAccel = bi.pendingTorque =
            bi.pendingAngImpulse = Vec3(0.0f);
    }
}

void PhysicsWorld::Impl::Step(float dt, uint64_t hierarchy) {
    StageProfile& profile = *profileSlot.profile;
    StageTimer whole(profile, stages::kPhysics);
    {
        StageTimer timer(profile, stages::kPhysicsSync);
        SyncPoses(hierarchy);
    }
    {
        StageTimer timer(profile, stages::kPhysicsVelocities);
        ApplyPending(dt);
    }
    {
        StageTimer timer(profile, stages::kPhysicsBullet);
        ++broadphaseEpoch;
        world->stepSimulation(dt, 0);
        ++broadphaseEpoch;
    }
    {
        StageTimer timer(profile, stages::kPhysicsSweep);
        SweepFastBodies();
    }
    {
        StageTimer timer(profile, stages::kPhysicsWriteBack);
        WriteBack();
    }
    StageTimer timer(profile, stages::kPhysicsEvents);
    CollectPairs();
    DispatchEvents();
}

void PhysicsWorld::Impl::WriteBack() {
    for (Rigidbody* b : bodies) {
        Rigidbody::Impl& bi = *b->impl();
        btTransform& pose = bi.body->getWorldTransform();
        Transform& t = b->transform();
        if (bi.freeze == Vec3(0.0f)) {
            // Fully frozen: the transform keeps its rotation exactly.
            t.SetPosition(ToVec(pose.getOrigin()));
            pose.setRotation(ToBt(t.rotation()));
        } else {
            t.SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        }
        bi.poseVersion = SettledVersion(t);
    }
    // Colliders carried by bodies: compound children moved with the body; own objects (triggers,
    // meshes) are moved to their transforms now, so queries between steps see them in place.
    for (Collider* c : colliders) {
        Collider::Impl& ci = *c->impl();
        if (ci.placement == Placement::None || !ci.body) continue;
        uint64_t v = SettledVersion(c->transform());
        if (ci.placement == Placement::Own && v != ci.poseVersion) {
            ci.object->setWorldTransform(ci.ShapePose());
            world->updateSingleAabb(ci.object.get());
        }
        ci.poseVersion = v;
    }
}

bool PhysicsWorld::Impl::IsIgnored(const Collider& a, const Collider& b) const {
    return !ignored.empty() && std::binary_search(ignored.begin(), ignored.end(), PairKey(a, b));
}

void PhysicsWorld::Impl::RefreshPairs(Collider& c) {
    // A new broadphase proxy re-finds its pairs through the overlap filter.
    Collider::Impl& ci = *c.impl();
    btCollisionObject* obj = nullptr;
    if (ci.placement == Placement::Own) obj = ci.object.get();
    if (ci.placement == Placement::Compound) obj = ci.body->impl()->body.get();
    if (obj && obj->getBroadphaseHandle()) {
        ++broadphaseEpoch;
        world->refreshBroadphaseProxy(obj);
    }
}

// ---------------------------------------------------------------- public API

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    impl_->gravity = g;
    impl_->world->setGravity(ToBt(g));
    for (Rigidbody* b : impl_->bodies) impl_->ApplyBodySettings(*b);
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (&a == &b) return;
    uint64_t key = PairKey(a, b);
    auto& v = impl_->ignored;
    auto it = std::lower_bound(v.begin(), v.end(), key);
    bool present = it != v.end() && *it == key;
    if (present == ignore) return;
    if (ignore) {
        v.insert(it, key);
    } else {
        v.erase(it);
    }
    // Refresh the side that moves: a body's proxy has fewer pairs than a track mesh's.
    Collider& moving = const_cast<Collider&>(a.impl()->body ? a : b);
    impl_->RefreshPairs(moving);
}

bool PhysicsWorld::IsIgnoringCollision(const Collider& a, const Collider& b) const {
    return impl_->IsIgnored(a, b);
}

void PhysicsWorld::PhysicsStep(Engine& engine, float dt) {
    impl_->profileSlot.profile = &engine.profile();
    impl_->Step(dt, engine.hierarchyVersion());
    impl_->profileSlot.profile = &ProfileSlot::idle;
}

void PhysicsWorld::OnDestroyRequested(SceneObject& object) {
    // Leave the world now, so triggers report the exit in this frame rather than at deletion.
    std::vector<Transform*> stack{&object.transform()};
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (auto& comp : t->object().components()) {
            if (auto* b = dynamic_cast<Rigidbody*>(comp.get())) bodies.push_back(b);
            if (auto* c = dynamic_cast<Collider*>(comp.get())) colliders.push_back(c);
        }
        for (Transform* child : t->children()) stack.push_back(child);
    }
    for (Rigidbody* b : bodies) impl_->Unregister(*b);
    for (Collider* c : colliders) impl_->Unregister(*c);
}

}  // namespace eng
