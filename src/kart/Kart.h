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
    float spinOutGrace = 0;                   // s: time left in which SpinOut does nothing (after a respawn)
    eng::Ref<eng::Transform> tr;              // the kart's own transform, set at creation
    eng::Ref<eng::Rigidbody> rb;              // the rigid body on the kart; translates only
    eng::Ref<eng::Transform> rotator;         // heading and ground alignment; the "local" frame
    eng::Ref<eng::Transform> visualHolder;    // holder of the visible model, below the rotator

    // ---- orientation, size and spin
    float rotationRateFactor = 10;    // ground alignment blend per unit/s of speed along the normal
    float minRotationRate = 0.1f;     // lower clamp of that fraction per step, 0..1
    float maxRotationRate = 0.3f;     // upper clamp of that fraction per step, 0..1
    float visualRotationRate = 0.1f;  // visual model turn blend, x dt x 100 per step
    float airFlattenRate = 0.01f;     // levelling in the air, x dt x 100 per step
    // The rotator's axes, refreshed at the start of each physics step.
    eng::Vec3 forwardDir{0.0f}, upDir{0.0f}, rightDir{0.0f};
    float frontLength = 1;                    // units: visual pitch offset arm, nose down
    float backLength = 1;                     // units: visual pitch offset arm, nose up
    float sideWidth = 1;                      // units: visual roll offset width
    eng::Vec3 cornerCastSize{1, 0, 1};        // units: spread of the 4 corner casts (x, y, z)
    eng::Vec3 cornerCastOffset{0.0f};         // units: centre of the corner casts, rotator frame
    bool oneCornerCastPerFrame = false;       // cast one corner per step instead of four
    float cornerCastDistance = 1;             // units: length of a corner cast
    int curCornerCast = 0;                    // state: next corner in one-corner mode
    int lastGroundedCorner = 0;               // state: corner that last found ground
    std::vector<eng::Vec3> cornerCastPoints;  // state, world: FR, FL, RL, RR corner cast origins
    float spinRate = 10;                      // radians per second of a spin-out
    float spinHeight = 1;                     // units: visual lift of pitch and roll spin-outs

    // ---- speed and motion state
    float maxSpeed = 30;            // units/s: forward target speed at full throttle
    float maxReverseSpeed = 10;     // units/s: reverse target at full brake (positive)
    float acceleration = 1;         // drive multiplier while speeding up
    float brakeForce = 1.5f;        // drive multiplier against the travel direction
    float coastingFriction = 0.5f;  // drive multiplier with no throttle or brake
    float slopeFriction = 0.5f;     // uphill allowance before the drive weakens, 0..1
    eng::Vec3 localVel{0.0f};       // state, units/s: rotator frame, moving ground removed; z forward
    eng::Vec3 localVelPrev{0.0f};   // state, units/s: last step's localVel
    eng::Vec3 localAccel{0.0f};     // state, units/s per step (not per second)
    float velMag = 0;               // state, units/s: the body's speed
    float autoStopSpeed = 1;        // units/s: below it, no input brakes to a stop
    float autoStopForce = 1;        // 1/s: strength of that stop (x velocity)
    float targetInput = 0;          // state: combined drive input, -1..1
    float maxFallSpeed = 30;        // units/s: local fall speed beyond which a counter force acts
    float maxGroundFriction = 1;    // state: grip factor of the grounded wheels' surfaces
    float maxGroundSpeed = 1;       // state: speed factor of the grounded wheels' surfaces
    float spinDecel = 1;            // 1/s: horizontal braking while spinning out

    // ---- steering, visual steering and tilt
    float steerRate = 1;                      // turn speed blend, x dt x 100 per step
    float maxSteer = 1;                       // turn speed at standstill; 1 = 100 degrees/s
    float minSteer = 0.5f;                    // turn speed at steerSpeedLimit
    float airSteer = 0.5f;                    // steering multiplier in the air
    float steerSpeedLimit = 30;               // units/s: forward speed where steering reaches minSteer
    float steerSlowLimit = 5;                 // units/s: steering fades below it; 0 or less: no fading
    float targetTurnSpeed = 0;                // state: yaw rate, turn speed units
    float brakeSteerIncrease = 0.5f;          // extra steering share while braking against travel
    float visualSteer = 0;                    // state: smoothed steering for the visuals, -1..1
    float visualSteerRate = 0.1f;             // visualSteer blend, x dt x 100 per step
    float visualSteerSpeedLimit = 10;         // units/s: speed scale that limits visual steering
    float turnTiltAmount = 0;                 // degrees of visual roll per unit of turn speed
    float turnTiltReferenceSpeed = 20;        // units/s: speed of full turn tilt
    float turnTiltRate = 1;                   // side tilt blend, x dt x 100 per step
    float turnTiltSideOffsetFactor = 1;       // sideways shift of the model per unit of roll
    bool invertTurnTiltHeightOffset = false;  // lower the model by the roll offset instead of raising it
    float localTiltOffsetCompensation = 0;    // share of the roll offset taken back along the model's up
    float accelTiltAmount = 0;                // visual pitch and roll per unit/s of local acceleration
    float forwardTilt = 0;                    // state: pitch tilt of this step
    float sideTilt = 0;                       // state: smoothed roll tilt
    float sidewaysFriction = 10;              // 1/s: sideways grip on the ground
    float airSidewaysFriction = 5;            // 1/s: sideways grip in the air
    float brakeSlipAmount = 0;  // grip lost while braking (or accelerating against travel), 0..1

    // ---- spin-out state
    bool spinningOut = false;        // state: a spin-out is running
    eng::Vec3 spinForward{0, 0, 1};  // state: local forward of the model while spinning
    eng::Vec3 spinUp{0, 1, 0};       // state: local up of the model while spinning
    eng::Vec3 spinOffset{0.0f};      // state, units: local position of the model while spinning

    // ---- suspension
    float springForce = 50;                // units/s2: spring acceleration along the ground normal
    float springDampening = 0.1f;          // damping per unit/s of local vertical speed
    float springDampVelMin = -1;           // units/s: lower clamp of the damped vertical speed
    float springDampVelMax = 1;            // units/s: upper clamp of the damped vertical speed
    float compressionSpringFactor = 0.5f;  // how much the spring weakens as it extends, 0..1
    float groundStickForce = 100;          // units/s2: pull that keeps an extended kart down
    float groundStickCompression = 0.5f;   // extension ratio (0..1) above which the pull starts

    // ---- wheels and ground
    std::vector<eng::Ref<KartWheel>> wheels;             // scene-set: the KartWheel of each wheel
    eng::LayerMask wheelCastMask = layers::kGroundMask;  // layers that count as ground for every cast
    int maxWheelCastHits = 2;                            // capacity of each cast hit buffer
    bool oneWheelCastPerFrame = false;                   // cast one wheel per step instead of all
    int curWheelCast = 0;                                // state: next wheel in one-wheel mode
    int lastGroundedWheel = 0;                           // state: wheel that last found ground
    std::vector<eng::Vec3> stableWheelPoints;            // state: wheels' rest positions, rotator frame
    bool grounded = false;                               // state: the wheel body casts found ground
    bool airGrounded = false;           // state: not grounded, but a corner cast found ground
    float compression = 0;              // state: mean extension ratio, 0 = pressed in, 1 = fully extended
    eng::Vec3 groundNormal{0, 1, 0};    // state: smoothed ground normal
    eng::Vec3 rawGroundNormal{0.0f};    // state: normalised sum of this step's hit normals
    float groundNormalSmoothRate = 10;  // groundNormal blend, x dt per step
    eng::Vec3 groundVel{0.0f};          // state, units/s: velocity of a moving ground body
    eng::Vec3 groundAngVel{0.0f};       // state, radians/s: its angular velocity

    // ---- hop and air
    bool canJump = true;            // the drift button starts a hop
    float jumpForce = 100;          // units/s2 per second of hop time left: upward push
    float jumpDuration = 0.1f;      // s: length of the hop push
    float jumpStickForce = 10;      // units/s2: pull to the ground after a hop, near it
    float jumpTime = 0;             // state, s: hop time left, counts down each step
    bool jumped = false;            // state: hopped and not yet landed
    bool leftGroundJump = false;    // state: fully airborne at some step since the hop
    float airJumpTimeLimit = 0.1f;  // s: grace time after leaving the ground for a hop
    float airTime = 0;              // state, s: since last grounded
    float gravityAdd = -10;         // units/s2: extra vertical acceleration (negative = down)

    // ---- drift
    bool drifting = false;                  // state: in drift mode
    int driftDir = 0;                       // state: -1 left, 1 right, 0 none yet
    bool driftReleased = false;             // state: drift button released since the last drift began
    bool canDrift = true;                   // drifting is allowed
    float minDriftAngle = 0.5f;             // drift steering and visual angle, stick against the drift
    float maxDriftAngle = 1.5f;             // drift steering and visual angle, stick into the drift
    float visualDriftFactor = 0.5f;         // radians of visual drift angle per unit
    float visualDriftAirFactor = 0.5f;      // the same, airborne before the drift starts
    float driftSwingTime = 0;               // state, s: swing time left at the start of a drift
    float driftSwingDuration = 0.5f;        // s: length of the outward swing when a drift starts
    float driftSwingForce = 1;              // strength of that swing (x 100 units/s2)
    float minDriftSpeed = 5;                // units/s: forward speed below which a drift ends
    bool wallCollisionCancelsDrift = true;  // a wall contact ends the drift and its charge
    bool brakeCancelsDrift = false;         // braking (input above 0.1) ends the drift
    bool burnout = false;                   // state: full throttle and brake near standstill
    float burnoutSpeed = 1;                 // units/s: target speed during a burnout
    float burnoutSpeedLimit = 5;            // units/s: forward speed limit to start or keep one
    eng::Vec3 targetForward{0, 0, 1};       // state: local forward the visual model turns toward

    // ---- boost
    KartBoostType boostType = KartBoostType::DriftAuto;  // how boost is earned and spent
    bool canBoost = true;                                // false: no boost is ever added
    float boostSpeedAdd = 10;            // units/s: extra target speed at a reserve of 1 or more
    float boostAccelAdd = 1;             // extra drive multiplier at a reserve of 1 or more
    float boostDrive = 1;                // throttle added per unit of reserve
    float boostPower = 1;                // reserve added per earned boost unit
    int maxBoosts = 3;                   // most levels a drift charges (or presses a chain holds)
    float autoBoostInterval = 1;         // s: DriftAuto charge time per level
    float driftManualBoostLimit = 0.5f;  // DriftManual: charge needed before a press counts
    bool driftManualFailCancel = true;   // DriftManual: a press too early ends the chain
    float boostRate = 1;                 // per s: charge (drift types) or reserve fill (Manual)
    float boostBurnRate = 1;             // per s: reserve drain; Manual: tank drain too
    float boostGroundPush = 10;          // units/s2 per unit of reserve, on the ground
    float boostAirPush = 5;              // units/s2 per unit of reserve, in the air
    float airLandBoost = 2;              // s: most air time a hop turns into a landing boost
    float driftBoostAdd = 1;             // Manual: tank refill per second of drifting
    int boostCount = 0;                  // state: levels charged (drift types)
    float boostTime = 0;                 // state: charge time or fraction (drift types)
    bool boostFailed = false;            // state: this drift can no longer charge
    float boostAmount = 10;              // Manual: the tank, refilled by drifts, items and pads
    float boostAmountLimit = 10;         // Manual: tank capacity
    float boostReserve = 0;              // state: active boost; above 0 the kart is boosting
    // Cap of boostReserve; unbounded unless a preset or the scene sets one.
    float boostReserveLimit = std::numeric_limits<float>::infinity();
    bool boostPadUsed = false;               // state: a pad has fired since the kart entered it
    float boostPadTimer = 0;                 // state, s: before a non-continuous pad fires again
    bool validBoost = true;                  // state, Manual: this hold may fill the reserve
    bool brakeCancelsBoost = true;           // braking (input above 0.1) empties the reserve
    bool wallCollisionCancelsBoost = false;  // a wall contact empties the reserve
    float boostWheelie = 0.5f;               // visual nose-up pitch per unit of reserve above 1

    // ---- walls
    float wallFriction = 5;                       // 1/s: horizontal braking against a wall, on the ground
    float wallBounceTurn = 0;                     // state: extra yaw rate from a wall hit; decays
    float wallBounceTurnAmount = 0.5f;            // yaw rate per unit of impact
    float wallBounceTurnDecayRate = 20;           // wallBounceTurn decay, x dt per step
    float minWallHitSpeed = 5;                    // units/s: relative speed above which a contact is a hit
    float wallHitDuration = 0.5f;                 // s: no new hit reported for this long after one
    float wallHitTime = 0;                        // state, s: hit lock-out left
    std::unique_ptr<WallCollision> wallDetector;  // chosen once, at creation
    // Wall detection settings; the detection type only counts at creation (wallDetector).
    WallDetectProps wallCollisionProps = WallDetectProps::Default();
    bool localUpWallDotComparison = true;  // compare contact normals with the kart's up (else world up)

    // ---- driver input (written by the setters)
    float accelInput = 0;          // throttle, 0..1
    float brakeInput = 0;          // brake, 0..1
    float steerInput = 0;          // -1 left .. 1 right
    bool driftButton = false;      // drift button held
    bool driftButtonDown = false;  // went down with the latest setting
    bool boostButton = false;      // boost button held
    bool boostButtonDown = false;  // went down with the latest setting

    // ---- events
    SimpleEvent jumpEvent;
    SimpleEvent landEvent;
    float lastLandTime = 0;  // s since scene load of the last landEvent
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
