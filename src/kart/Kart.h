#pragma once
// The kart: a rigid body that only translates, a `rotator` child that carries heading and ground
// alignment, and a `visualHolder` below it that carries the visible model.
//
// Sources by concern: Kart.cpp (creation, inputs, the physics step's skeleton), KartGround.cpp,
// KartDrive.cpp, KartDriftBoost.cpp, KartContacts.cpp (walls, hazards, spin-out), KartVisual.cpp.
// Public fields are scene-set tuning or public state, read by name by the rest of the game.
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "kart/Events.h"
#include "kart/KartBoostType.h"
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

class Kart : public eng::Component {
public:
    enum class SpinAxis : int32_t { Yaw = 0, Pitch = 1, Roll = 2 };

    // ---- scene references and game additions
    eng::Ref<eng::SceneObject> Hitparticle1;  // child 1 of the kart; switched on at spin-out
    eng::Ref<eng::SceneObject> Hitparticle2;  // child 2
    bool active = true;                       // input gate: setters store 0 / false while off
    float spinOutGrace = 0;                   // seconds left in which SpinOut does nothing (after a respawn)
    eng::Ref<eng::Transform> tr;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<eng::Transform> rotator;
    eng::Ref<eng::Transform> visualHolder;

    // ---- orientation, size and spin
    float rotationRateFactor = 10;  // scale of the ground-alignment blend
    float minRotationRate = 0.1f;
    float maxRotationRate = 0.3f;
    float visualRotationRate = 0.1f;
    float airFlattenRate = 0.01f;
    // The rotator's axes, refreshed at the start of each physics step.
    eng::Vec3 forwardDir{0.0f}, upDir{0.0f}, rightDir{0.0f};
    float frontLength = 1;  // visual pitch offset arm, nose down
    float backLength = 1;   // nose up
    float sideWidth = 1;    // visual roll offset width
    eng::Vec3 cornerCastSize{1, 0, 1};
    eng::Vec3 cornerCastOffset{0.0f};
    bool oneCornerCastPerFrame = false;
    float cornerCastDistance = 1;
    int curCornerCast = 0;
    int lastGroundedCorner = 0;
    std::vector<eng::Vec3> cornerCastPoints;  // front right, front left, rear left, rear right
    float spinRate = 10;                      // radians per second
    float spinHeight = 1;

    // ---- speed and motion state
    float maxSpeed = 30;
    float maxReverseSpeed = 10;  // stored positive
    float acceleration = 1;
    float brakeForce = 1.5f;
    float coastingFriction = 0.5f;
    float slopeFriction = 0.5f;  // allowance before an uphill slope weakens the drive
    eng::Vec3 localVel{0.0f};    // rotator frame, moving ground removed; z forward
    eng::Vec3 localVelPrev{0.0f};
    eng::Vec3 localAccel{0.0f};  // per step, not per second
    float velMag = 0;
    float autoStopSpeed = 1;
    float autoStopForce = 1;
    float targetInput = 0;  // -1..1
    float maxFallSpeed = 30;
    float maxGroundFriction = 1;
    float maxGroundSpeed = 1;
    float spinDecel = 1;

    // ---- steering, visual steering and tilt
    float steerRate = 1;
    float maxSteer = 1;  // turn speed units at standstill; 1 = 100 degrees per second
    float minSteer = 0.5f;
    float airSteer = 0.5f;
    float steerSpeedLimit = 30;
    float steerSlowLimit = 5;  // 0 or less: no fading near standstill
    float targetTurnSpeed = 0;
    float brakeSteerIncrease = 0.5f;
    float visualSteer = 0;
    float visualSteerRate = 0.1f;
    float visualSteerSpeedLimit = 10;
    float turnTiltAmount = 0;  // degrees of roll per unit of turn speed
    float turnTiltReferenceSpeed = 20;
    float turnTiltRate = 1;
    float turnTiltSideOffsetFactor = 1;
    bool invertTurnTiltHeightOffset = false;
    float localTiltOffsetCompensation = 0;
    float accelTiltAmount = 0;
    float forwardTilt = 0;
    float sideTilt = 0;
    float sidewaysFriction = 10;
    float airSidewaysFriction = 5;
    float brakeSlipAmount = 0;

    // ---- spin-out state
    bool spinningOut = false;
    eng::Vec3 spinForward{0, 0, 1};
    eng::Vec3 spinUp{0, 1, 0};
    eng::Vec3 spinOffset{0.0f};

    // ---- suspension
    float springForce = 50;
    float springDampening = 0.1f;
    float springDampVelMin = -1;
    float springDampVelMax = 1;
    float compressionSpringFactor = 0.5f;
    float groundStickForce = 100;
    float groundStickCompression = 0.5f;

    // ---- wheels and ground
    std::vector<eng::Ref<KartWheel>> wheels;
    eng::LayerMask wheelCastMask = layers::kGroundMask;
    int maxWheelCastHits = 2;
    bool oneWheelCastPerFrame = false;
    int curWheelCast = 0;
    int lastGroundedWheel = 0;
    std::vector<eng::Vec3> stableWheelPoints;  // rest positions in the rotator's frame
    bool grounded = false;
    bool airGrounded = false;
    float compression = 0;  // 0 = pressed fully in, 1 = fully extended
    eng::Vec3 groundNormal{0, 1, 0};
    eng::Vec3 rawGroundNormal{0.0f};
    float groundNormalSmoothRate = 10;
    eng::Vec3 groundVel{0.0f};
    eng::Vec3 groundAngVel{0.0f};  // radians per second

    // ---- hop and air
    bool canJump = true;
    float jumpForce = 100;
    float jumpDuration = 0.1f;
    float jumpStickForce = 10;
    float jumpTime = 0;
    bool jumped = false;
    bool leftGroundJump = false;
    float airJumpTimeLimit = 0.1f;
    float airTime = 0;
    float gravityAdd = -10;

    // ---- drift
    bool drifting = false;
    int driftDir = 0;  // -1 left, 1 right, 0 none yet
    bool driftReleased = false;
    bool canDrift = true;
    float minDriftAngle = 0.5f;
    float maxDriftAngle = 1.5f;
    float visualDriftFactor = 0.5f;
    float visualDriftAirFactor = 0.5f;
    float driftSwingTime = 0;
    float driftSwingDuration = 0.5f;
    float driftSwingForce = 1;
    float minDriftSpeed = 5;
    bool wallCollisionCancelsDrift = true;
    bool brakeCancelsDrift = false;
    bool burnout = false;
    float burnoutSpeed = 1;
    float burnoutSpeedLimit = 5;
    eng::Vec3 targetForward{0, 0, 1};

    // ---- boost
    KartBoostType boostType = KartBoostType::DriftAuto;
    bool canBoost = true;
    float boostSpeedAdd = 10;
    float boostAccelAdd = 1;
    float boostDrive = 1;
    float boostPower = 1;
    int maxBoosts = 3;
    float autoBoostInterval = 1;
    float driftManualBoostLimit = 0.5f;
    bool driftManualFailCancel = true;
    float boostRate = 1;
    float boostBurnRate = 1;
    float boostGroundPush = 10;
    float boostAirPush = 5;
    float airLandBoost = 2;
    float driftBoostAdd = 1;
    int boostCount = 0;
    float boostTime = 0;
    bool boostFailed = false;
    float boostAmount = 10;  // Manual: the tank
    float boostAmountLimit = 10;
    float boostReserve = 0;  // above 0 the kart is boosting
    float boostReserveLimit = std::numeric_limits<float>::infinity();
    bool boostPadUsed = false;
    float boostPadTimer = 0;
    bool validBoost = true;
    bool brakeCancelsBoost = true;
    bool wallCollisionCancelsBoost = false;
    float boostWheelie = 0.5f;

    // ---- walls
    float wallFriction = 5;
    float wallBounceTurn = 0;
    float wallBounceTurnAmount = 0.5f;
    float wallBounceTurnDecayRate = 20;
    float minWallHitSpeed = 5;
    float wallHitDuration = 0.5f;
    float wallHitTime = 0;
    std::unique_ptr<WallCollision> wallDetector;  // chosen once, at creation
    WallDetectProps wallCollisionProps = WallDetectProps::Default();
    bool localUpWallDotComparison = true;

    // ---- driver input (written by the setters)
    float accelInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    bool driftButton = false;
    bool driftButtonDown = false;
    bool boostButton = false;
    bool boostButtonDown = false;

    // ---- events
    SimpleEvent jumpEvent;
    SimpleEvent landEvent;
    float lastLandTime = 0;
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
    void UpdatePoseAndYaw();     // KartVisual.cpp
    void LimitFallSpeed();
    void ApplyHopForce();

    // Frame update stages (KartDriftBoost.cpp).
    void TryHop();
    void TryStartDrift();
    void UpdateBoostButtons();
    void EndDriftState();

    // Ground check helpers (KartGround.cpp).
    void SizeHitBuffers();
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
};

const char* ToString(KartBoostType type);
const char* ToString(Kart::SpinAxis axis);

}  // namespace Torvane
