#pragma once
// The kart: a rigid body that only translates, a `rotator` child that carries heading and ground
// alignment, and a `visualHolder` below it that carries the visible model.
//
// Its fields come in three parts, each a base of the class so that the rest of the game reads
// them by name (`kart.maxSpeed`, `kart.velMag`): the settings (KartTuning, KartTuning.h), what the
// step changes as the kart runs (KartState) and the visible model's pose (KartVisualState, both
// KartState.h). Scene references and events are its own.
//
// Sources by concern: Kart.cpp (creation, inputs, the physics step's skeleton), KartGround.cpp,
// KartDrive.cpp (drive, steering, heading, spin-out braking), KartDriftBoost.cpp, KartContacts.cpp
// (walls, hazards, spin-out), KartVisual.cpp (the visible model's pose).
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "kart/Events.h"
#include "kart/KartBoostType.h"
#include "kart/KartState.h"
#include "kart/KartTuning.h"
#include "kart/Layers.h"
#include "kart/WallCollision.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace Torvane {

class KartWheel;
struct GroundSurfacePreset;

class Kart : public eng::Component, public KartTuning, public KartState, public KartVisualState {
public:
    enum class SpinAxis : int32_t { Yaw = 0, Pitch = 1, Roll = 2 };

    // ---- scene references
    eng::Ref<eng::SceneObject> Hitparticle1;      // child 1 of the kart; switched on at spin-out
    eng::Ref<eng::SceneObject> Hitparticle2;      // child 2
    eng::Ref<eng::Transform> tr;                  // the kart's own transform, set at creation
    eng::Ref<eng::Rigidbody> rb;                  // the rigid body on the kart; translates only
    eng::Ref<eng::Transform> rotator;             // heading and ground alignment; the "local" frame
    eng::Ref<eng::Transform> visualHolder;        // holder of the visible model, below the rotator
    std::vector<eng::Ref<KartWheel>> wheels;      // scene-set: the KartWheel of each wheel
    std::unique_ptr<WallCollision> wallDetector;  // chosen once, at creation, from wallCollisionProps

    // ---- events
    SimpleEvent jumpEvent;
    SimpleEvent landEvent;
    SimpleEvent boostStartEvent;
    SimpleEvent boostFailEvent;
    Events::DoubleVector3 collisionEvent;  // contact point, relative velocity
    SimpleEvent spinOutEvent;

    Kart();
    ~Kart() override;

    // Inputs (drivers call these every frame).
    void SetAccel(float accel);
    void SetBrake(float brake);
    void SetSteer(float steer);
    void SetDrift(bool drift);
    void SetBoost(bool boostIn);

    // Drift and boost.
    void CancelDrift();
    void AddBoost(float boostToAdd);
    void AddBoost(float boostToAdd, float pushForce);
    void EmptyBoostReserve();
    void EndDriftBoost();
    void CancelDriftBoost(bool failed);
    float GetBoostValue() const;
    bool IsBoostReady() const;

    void SpinOut(SpinAxis spinType, int spinCount);
    // Puts the kart at rest at a pose (a respawn): no motion, spin-out, drift, boost or hop left,
    // heading along `rotation`, and `grace` seconds in which it cannot be spun out.
    void PlaceAtRest(const eng::Vec3& position, const eng::Quat& rotation, float grace);

    // Ground.
    void GroundCheck();
    // The nearest hit on a collider outside this kart (the first of equally near ones); false if none.
    bool EvaluateGroundHits(std::span<const eng::RaycastHit> hits, eng::RaycastHit& hit) const;
    bool IsWheelSliding() const;
    std::shared_ptr<GroundSurfacePreset> GetWheelSurface() const { return GetWheelSurface(false); }
    std::shared_ptr<GroundSurfacePreset> GetWheelSurface(bool onlySliding) const;

    float GetVisualSteer() const { return visualSteer; }
    float GetJumpedAirTime() const { return jumped ? airTime : 0.0f; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnContactBegin(const eng::Collision& collision) override;
    void OnContactPersist(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    // Values fixed at the start of a physics step (before brake cancels and the ground check).
    struct DriveInput {
        float topSpeed = 0;  // maxSpeed forward, -maxReverseSpeed in reverse
        float boostShare = 0;
        float boostSpeedAdd = 0;
        float groundSpeed = 1;  // the previous step's surface speed factor
    };
    // The drive and steering targets of a step.
    struct DriveTarget {
        float speed = 0;
        float steer = 0;
    };

    // This step's contact cast of each wheel. A wheel at its rest point casts exactly the ray
    // of its body cast, so the body cast reuses the answer instead of asking the world again.
    struct ContactCast {
        eng::Vec3 origin{0.0f}, dir{0.0f};
        float length = -1;  // no cast this step
        bool accepted = false;
        eng::RaycastHit hit;
    };

    bool HasRig() const;
    float Dt() const;
    void Accelerate(const eng::Vec3& a);

    // Physics step stages, in order (KartDrive.cpp unless noted).
    void ApplyExtraGravity();
    void UpdateMotionState();
    void UpdateDirections();
    DriveInput FixDriveInput();
    void ApplyBrakeCancels();
    void TickTimers();
    void AlignToGround();
    DriveTarget UpdateBurnoutAndTargets(const DriveInput& in);
    void UpdateTurnSpeed(float steer);
    void UpdateVisualSteer();  // KartVisual.cpp
    void ApplySidewaysForce();
    void ApplyGroundedForces(float targetSpeed, bool wasGrounded);
    void ApplySuspension();   // KartGround.cpp
    void ApplyGroundStick();  // KartGround.cpp
    void ApplyDriveForce(float targetSpeed);
    void ApplyHoverForce();
    void FlattenInAir();
    void UpdateBoost();          // KartDriftBoost.cpp
    void UpdateVisualTargets();  // KartVisual.cpp
    void UpdateVisualPose();     // KartVisual.cpp
    void ApplySpinOutBraking();
    void TurnHeading();
    void LimitFallSpeed();
    void ApplyHopForce();

    // Frame update stages (KartDriftBoost.cpp).
    void TryHop();
    void TryStartDrift();
    void UpdateBoostButtons();
    void EndDriftState();

    // Ground check helpers (KartGround.cpp).
    void SizeHitBuffers();
    // What this step's casts can reach, gathered once for all of them.
    void GatherGroundRays(int firstWheel, int lastWheel);
    int Cast(const eng::Vec3& origin, const eng::Vec3& dir, float length,
             std::vector<eng::RaycastHit>& buffer) const;
    void CastWheelContact(KartWheel& wheel, ContactCast& cast);
    void CastWheelBody(int index, KartWheel& wheel, bool& firstGroundedBody, int& groundedBodies);
    void CastCorner(int index);

    // Contacts (KartContacts.cpp).
    WallCollisionProps MakeWallProps(const eng::ContactPoint& contact) const;
    void TrySpinOutFrom(const eng::Collider* other);
    eng::Routine SpinRoutine(SpinAxis spinType, float spinAmount);

    std::vector<eng::RaycastHit> wheelHits_, bodyHits_, cornerHits_;
    std::vector<ContactCast> contactCasts_;
    eng::RayRegion groundRays_;
};

const char* ToString(KartBoostType type);
const char* ToString(Kart::SpinAxis axis);

}  // namespace Torvane
