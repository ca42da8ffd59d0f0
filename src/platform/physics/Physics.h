#pragma once
// The game-facing physics API: rigid bodies, colliders, queries and contact events.
// Bullet lives behind this header (see PhysicsWorld.cpp); nothing outside src/platform/physics
// includes it.
//
// Conventions: world gravity (0, -9.81, 0); layers 0-31 come from the collider's scene object;
// forces on bodies are applied in the next world step.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace eng {

class Rigidbody;
class Collider;
class PhysicsWorld;

struct PhysicsMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
};

enum class ForceMode {
    Acceleration,    // continuous, mass ignored (m/s^2)
    Force,           // continuous, divided by mass
    VelocityChange,  // instant, mass ignored (m/s)
    Impulse,         // instant, divided by mass
};

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0;
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's transform
    Rigidbody* rigidbody = nullptr;  // the body that owns the collider, if any
};

enum class QueryTriggers { Ignore, Collide };

struct ContactPoint {
    Vec3 point{0.0f};
    // Points from the other collider towards this one (the push this object receives).
    Vec3 normal{0.0f};
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Handed to OnContactBegin / OnContactPersist of components on both objects (and on the object of
// the body that owns a child collider).
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other body, if any
    Transform* transform = nullptr;  // the other collider's transform
    Vec3 relativeVelocity{0.0f};     // velocity of the other relative to this, at the contact
    std::span<const ContactPoint> contacts;
};

// Trigger callbacks (OnTriggerEnter / Stay / Exit with the other collider) go to the components of
// both objects and of the body that owns a child collider, like contacts. Stay fires every step.
//
// Bodies and colliders: a body carries the colliders on its object and below it (down to the next
// body); a disabled body takes them out of the world. Box, sphere and capsule colliders move with
// the body (and with their own transforms relative to it, each step); mesh and terrain colliders
// and triggers follow their transforms. Colliders without a body are static.
//
// Timing: events are dispatched after each world step. Contact persist and trigger stay fire on
// every step of a touch, the first one included (right after begin / enter). A collider that is
// disabled, deactivated or destroyed while inside a trigger gets its exit at once (for destruction:
// when it is requested). Contact relative velocities are those the step started with, so a begin
// carries the speed of the impact.

// ---------------------------------------------------------------- components

class Rigidbody final : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;  // linear damping per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // moved by the velocity set below, not by forces
    // Sweeps the body along its motion each step, so a fast one (a projectile) cannot pass
    // through a thin wall or a single-sided mesh between two steps. Off: costs a sweep a step.
    bool continuousDetection = false;

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    // Radians per second.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;
    // Freezes rotation about each world axis (x, y, z).
    void SetFreezeRotation(bool x, bool y, bool z);
    void SetFreezeRotation(bool all) { SetFreezeRotation(all, all, all); }
    Vec3 position() const;
    Quat rotation() const;
    // Moves the body (and its transform) at once.
    void MovePosition(const Vec3& p);

    struct Impl;
    Impl* impl() const { return impl_.get(); }
    Rigidbody();
    ~Rigidbody() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<Impl> impl_;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    // Shared material; none means friction 0.6, bounce 0, and reads as absent to the game.
    std::shared_ptr<PhysicsMaterial> material;

    Rigidbody* attachedRigidbody() const;
    // World-space bounds of the collider.
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
    // After changing shape fields at run time, so the world rebuilds the shape.
    void MarkShapeDirty();

    struct Impl;
    Impl* impl() const { return impl_.get(); }
    ~Collider() override;

protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<Impl> impl_;
};

class BoxCollider final : public Collider {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};
};

class SphereCollider final : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = x, 1 = y, 2 = z
};

// Static triangle mesh (track surfaces). Vertices are in the object's local space.
class MeshCollider final : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

// Height field terrain with a texture-weight map that the ground surfaces read.
struct TerrainData {
    // heights[row * columns + column], in world units above the terrain's position;
    // rows run along z, columns along x.
    int rows = 0, columns = 0;
    std::vector<float> heights;
    Vec3 size{100.0f, 10.0f, 100.0f};  // extent in x, height scale hint, z

    // Texture weights: alphamap[(row * alphaColumns + column) * layers + layer].
    int alphaRows = 0, alphaColumns = 0, layers = 0;
    std::vector<float> alphamap;
    float Alpha(int row, int column, int layer) const {
        return alphamap[(static_cast<size_t>(row) * alphaColumns + column) * layers + layer];
    }
    float HeightAt(float localX, float localZ) const;
};

class TerrainCollider final : public Collider {
public:
    std::shared_ptr<TerrainData> data;
    // The terrain's world position (its transform's position) is its (0, 0) corner. The terrain
    // does not rotate or scale with its transform.

    // The texture weight of `layer` in the alphamap cell under a world position (clamped to the
    // terrain): row = floor(u (alphaRows - 1)) with u the fraction along z, column likewise
    // along x. 0 without data or for a layer outside the map.
    float WeightAt(const Vec3& worldPosition, int layer) const;
};

// ---------------------------------------------------------------- the world

// Rays cast several times a step from one small place (a kart's wheels and corners). The world
// finds once what a box around them can reach; each ray inside the box then tests only that, with
// no set-up per object. The hits, and their order, are exactly RaycastAll's. A region is for the
// rays cast right after it was gathered: once the world changes (a step, colliders joining,
// leaving or moving) its rays go the ordinary way until it is gathered again.
class RayRegion {
public:
    RayRegion();
    ~RayRegion();
    RayRegion(const RayRegion&) = delete;
    RayRegion& operator=(const RayRegion&) = delete;

    struct Impl;

private:
    friend class PhysicsWorld;
    std::unique_ptr<Impl> impl_;
};

class PhysicsWorld final : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);

    // All hits up to hits.size(), in the order the engine reports them (not sorted).
    // Returns the number written. Never allocates per hit.
    int RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, std::span<RaycastHit> hits,
                   LayerMask mask = LayerMask::All(), QueryTriggers triggers = QueryTriggers::Ignore) const;
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit = nullptr,
                 LayerMask mask = LayerMask::All(), QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Gathers what rays inside the box [lo, hi] can meet, for these layers and triggers.
    void GatherRays(RayRegion& region, const Vec3& lo, const Vec3& hi, LayerMask mask = LayerMask::All(),
                    QueryTriggers triggers = QueryTriggers::Ignore) const;
    // RaycastAll with the region's layers and triggers: the same hits in the same order, fast for
    // a ray inside the region's box.
    int RaycastAll(const RayRegion& region, const Vec3& origin, const Vec3& direction, float maxDistance,
                   std::span<RaycastHit> hits) const;
    // The closest hit between two points.
    bool Linecast(const Vec3& from, const Vec3& to, RaycastHit* hit = nullptr,
                  LayerMask mask = LayerMask::All(), QueryTriggers triggers = QueryTriggers::Ignore) const;

    // Short rays find static colliders through a grid, and a mesh's triangles through another,
    // rather than Bullet's tree walks: the same hits in the same order, faster. Off only to
    // compare the two, in tests and benchmarks.
    void SetRayAcceleration(bool on);

    // Contacts between these two colliders are ignored until cleared (or until either leaves the
    // world: disabled, deactivated or destroyed).
    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool IsIgnoringCollision(const Collider& a, const Collider& b) const;

    // System hooks.
    void PhysicsStep(Engine& engine, float dt) override;
    void OnDestroyRequested(SceneObject& object) override;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
