// The rigid body component. Its Bullet body always exists, so velocities can be read and written
// before the body joins a world; continuous forces and velocity changes wait for the next step.
#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace eng {

namespace {
// Bullet treats mass 0 as static; a body always has some mass.
constexpr float kMinMass = 1e-4f;
}  // namespace

Rigidbody::Impl::Impl(Rigidbody& b) : self(b), compound(std::make_unique<btCompoundShape>(false, 0)) {
    // Mass and inertia here are placeholders until UpdateMass runs. The body only borrows the
    // compound, and with no motion state its pose is read and written directly.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get(), btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    body = std::make_unique<btRigidBody>(info);
    // Pointer and index belong together: the ray callbacks cast the pointer to a Collider only
    // when the index is kOwnObject.
    body->setUserPointer(&self);
    body->setUserIndex(kBodyObject);
    // Sleeping would make a resting kart ignore the accelerations it is given.
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setDamping(0, 0);
}

Rigidbody::Impl::~Impl() = default;

Vec3 Rigidbody::Impl::linear() const {
    return kinematic ? kinematicVel : ToVec(body->getLinearVelocity());
}
Vec3 Rigidbody::Impl::angular() const {
    return kinematic ? kinematicAngVel : ToVec(body->getAngularVelocity());
}

// Adds the spin's share, w x (p - position): with w = (0, 2, 0) and p one unit along x from the
// body, that is (0, 0, -2).
Vec3 Rigidbody::Impl::PointVelocity(const Vec3& p, const Vec3& v, const Vec3& w) const {
    return v + math::Cross(w, p - self.position());
}

void Rigidbody::Impl::UpdateMass() {
    float mass = std::max(self.mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (compound->getNumChildShapes() > 0) {
        compound->calculateLocalInertia(mass, inertia);
    } else {
        // 2/5 m r^2 with r = 0.5 gives 0.1 m. Without child shapes there is no extent to derive an
        // inertia from.
        inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a half-unit sphere
    }
    // Mass 0 gives a kinematic body zero inverse mass, so forces and contacts cannot move it.
    body->setMassProps(kinematic ? 0.0f : mass, kinematic ? btVector3(0, 0, 0) : inertia);
    // setMassProps changes only the local inertia; this rebuilds the world-space tensor from it.
    body->updateInertiaTensor();
    // Keeps the mass as asked for, before the clamp: for mass 0 the body gets 1e-4 and this holds
    // 0.
    appliedMass = self.mass;
    massDirty = false;
}

// ---------------------------------------------------------------- component

Rigidbody::Rigidbody() : impl_(std::make_unique<Impl>(*this)) {}

// Unregisters while impl_ still exists, so the world is not left pointing at a freed body.
Rigidbody::~Rigidbody() {
    if (impl_->world) impl_->world->Unregister(*this);
}

void Rigidbody::OnEnable() {
    if (auto* w = engine().TryService<PhysicsWorld>()) {
        w->impl().Register(*this);
    } else {
        Log::Error("Rigidbody on '", name(), "': no PhysicsWorld is installed");
    }
}

void Rigidbody::OnDisable() {
    if (impl_->world) impl_->world->Unregister(*this);
}

Vec3 Rigidbody::velocity() const {
    return impl_->linear();
}

// isKinematic can be set before impl_->kinematic follows. In between, the velocity goes to both
// places, so linear() returns it before and after the switch.
void Rigidbody::SetVelocity(const Vec3& v) {
    if (isKinematic) {
        impl_->kinematicVel = v;
        if (impl_->kinematic) return;
    }
    impl_->body->setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    return impl_->angular();
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (isKinematic) {
        impl_->kinematicAngVel = w;
        if (impl_->kinematic) return;
    }
    // Bullet's angular factor does not filter a velocity set directly, so frozen axes are zeroed
    // here: with x frozen, (3, 2, 1) becomes (0, 2, 1).
    impl_->body->setAngularVelocity(ToBt(w * impl_->freeze));
}

// Reduces four modes to two sums by dividing by the mass at the time of the call: a Force of 20 on
// mass 10 adds 2 to pendingAccel. The mass has the same floor as in UpdateMass, so 0 does not
// divide by zero.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    float m = std::max(mass, kMinMass);
    switch (mode) {
        case ForceMode::Acceleration:
            impl_->pendingAccel += f;
            break;
        case ForceMode::Force:
            impl_->pendingAccel += f / m;
            break;
        case ForceMode::VelocityChange:
            impl_->pendingDv += f;
            break;
        case ForceMode::Impulse:
            impl_->pendingDv += f / m;
            break;
    }
}

// Each mode keeps its own sum: turning a torque into an acceleration takes the inertia tensor, not
// one number as with mass.
void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Acceleration:
            impl_->pendingAngAccel += t;
            break;
        case ForceMode::Force:
            impl_->pendingTorque += t;
            break;
        case ForceMode::VelocityChange:
            impl_->pendingDw += t;
            break;
        case ForceMode::Impulse:
            impl_->pendingAngImpulse += t;
            break;
    }
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    return impl_->PointVelocity(worldPoint, impl_->linear(), impl_->angular());
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
    impl_->freeze = Vec3(x ? 0.0f : 1.0f, y ? 0.0f : 1.0f, z ? 0.0f : 1.0f);
    impl_->body->setAngularFactor(ToBt(impl_->freeze));
    // The factor limits only later changes, so spin already present on a frozen axis is removed
    // here.
    impl_->body->setAngularVelocity(impl_->body->getAngularVelocity() * ToBt(impl_->freeze));
}

Vec3 Rigidbody::position() const {
    return impl_->inWorld ? ToVec(impl_->body->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    return impl_->inWorld ? ToQuat(impl_->body->getWorldTransform().getRotation()) : transform().rotation();
}

// Outside a world only the transform moves, which is also where position() then reads from.
// Velocities are left alone.
void Rigidbody::MovePosition(const Vec3& p) {
    transform().SetPosition(p);
    transform().SnapMotion();  // put there, not driven there
    if (!impl_->inWorld) return;
    btTransform pose = impl_->body->getWorldTransform();
    pose.setOrigin(ToBt(p));
    impl_->body->setWorldTransform(pose);
    // Bullet keeps this pose separately; it would otherwise still hold the old place.
    impl_->body->setInterpolationWorldTransform(pose);
    // Read after the transform writes above, so that the version includes them.
    impl_->poseVersion = SettledVersion(transform());
}

}  // namespace eng
