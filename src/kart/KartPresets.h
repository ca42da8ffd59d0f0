#pragma once
// The nine kart tuning assets. Each lists its fields once, below; the struct members (with the
// kart field's type and the kart constructor's default), load, save and JSON all come from that
// list, so they cannot drift apart. A field means what the Kart field of its name means (units
// as in Kart.h: lengths in world units, speeds in units/s, times in s).
#include <memory>
#include <span>
#include <string>

#include "kart/Kart.h"
#include "kart/KartFieldJson.h"

// clang-format off
#define TORVANE_KART_DIMENSIONS_PRESET(X)                                                       \
    X(rotationRateFactor)     /* ground alignment blend per unit/s of speed along the normal */ \
    X(minRotationRate)        /* lower clamp of that fraction per step, 0..1 */                 \
    X(maxRotationRate)        /* upper clamp of that fraction per step, 0..1 */                 \
    X(visualRotationRate)     /* visual model turn blend, x dt x 100 per step */                \
    X(airFlattenRate)         /* levelling in the air, x dt x 100 per step */                   \
    X(frontLength)            /* units: visual pitch offset arm, nose down */                   \
    X(backLength)             /* units: visual pitch offset arm, nose up */                     \
    X(sideWidth)              /* units: visual roll offset width */                             \
    X(cornerCastSize)         /* units: spread of the 4 corner casts (x, y, z) */               \
    X(cornerCastOffset)       /* units: centre of the corner casts, rotator frame */            \
    X(oneCornerCastPerFrame)  /* cast one corner per step instead of four */                    \
    X(cornerCastDistance)     /* units: length of a corner cast */                              \
    X(spinRate)               /* radians per second of a spin-out */                            \
    X(spinHeight)             /* units: visual lift of pitch and roll spin-outs */
#define TORVANE_KART_SPEED_PRESET(X)                                                       \
    X(maxSpeed)          /* units/s: forward target speed at full throttle */              \
    X(maxReverseSpeed)   /* units/s: reverse target at full brake (positive) */            \
    X(acceleration)      /* drive multiplier while speeding up */                          \
    X(brakeForce)        /* drive multiplier against the travel direction */               \
    X(coastingFriction)  /* drive multiplier with no throttle or brake */                  \
    X(slopeFriction)     /* uphill allowance before the drive weakens, 0..1 */             \
    X(autoStopSpeed)     /* units/s: below it, no input brakes to a stop */                \
    X(autoStopForce)     /* 1/s: strength of that stop (x velocity) */                     \
    X(maxFallSpeed)      /* units/s: local fall speed beyond which a counter force acts */ \
    X(spinDecel)         /* 1/s: horizontal braking while spinning out */
#define TORVANE_KART_STEER_PRESET(X)                                                                     \
    X(steerRate)                    /* turn speed blend, x dt x 100 per step */                          \
    X(maxSteer)                     /* turn speed at standstill; 1 = 100 degrees/s */                    \
    X(minSteer)                     /* turn speed at steerSpeedLimit */                                  \
    X(airSteer)                     /* steering multiplier in the air */                                 \
    X(steerSpeedLimit)              /* units/s: forward speed where steering reaches minSteer */         \
    X(steerSlowLimit)               /* units/s: steering fades below it; 0 or less: no fading */         \
    X(brakeSteerIncrease)           /* extra steering share while braking against travel */              \
    X(visualSteerRate)              /* visualSteer blend, x dt x 100 per step */                         \
    X(visualSteerSpeedLimit)        /* units/s: speed scale that limits visual steering */               \
    X(turnTiltAmount)               /* degrees of visual roll per unit of turn speed */                  \
    X(turnTiltReferenceSpeed)       /* units/s: speed of full turn tilt */                               \
    X(turnTiltRate)                 /* side tilt blend, x dt x 100 per step */                           \
    X(turnTiltSideOffsetFactor)     /* sideways shift of the model per unit of roll */                   \
    X(invertTurnTiltHeightOffset)   /* lower the model by the roll offset instead of raising it */       \
    X(localTiltOffsetCompensation)  /* share of the roll offset taken back along the model's up */       \
    X(accelTiltAmount)              /* visual pitch and roll per unit/s of local acceleration */         \
    X(sidewaysFriction)             /* 1/s: sideways grip on the ground */                               \
    X(airSidewaysFriction)          /* 1/s: sideways grip in the air */                                  \
    X(brakeSlipAmount)              /* grip lost while braking (or accelerating against travel), 0..1 */
#define TORVANE_KART_SUSPENSION_PRESET(X)                                                   \
    X(springForce)              /* units/s2: spring acceleration along the ground normal */ \
    X(springDampening)          /* damping per unit/s of local vertical speed */            \
    X(springDampVelMin)         /* units/s: lower clamp of the damped vertical speed */     \
    X(springDampVelMax)         /* units/s: upper clamp of the damped vertical speed */     \
    X(compressionSpringFactor)  /* how much the spring weakens as it extends, 0..1 */       \
    X(groundStickForce)         /* units/s2: pull that keeps an extended kart down */       \
    X(groundStickCompression)   /* extension ratio (0..1) above which the pull starts */
#define TORVANE_KART_WHEELS_PRESET(X)                                           \
    X(wheelCastMask)           /* layers that count as ground for every cast */ \
    X(maxWheelCastHits)        /* capacity of each cast hit buffer */           \
    X(oneWheelCastPerFrame)    /* cast one wheel per step instead of all */     \
    X(groundNormalSmoothRate)  /* groundNormal blend, x dt per step */
#define TORVANE_KART_JUMP_PRESET(X)                                                    \
    X(canJump)           /* the drift button starts a hop */                           \
    X(jumpForce)         /* units/s2 per second of hop time left: upward push */       \
    X(jumpDuration)      /* s: length of the hop push */                               \
    X(jumpStickForce)    /* units/s2: pull to the ground after a hop, near it */       \
    X(airJumpTimeLimit)  /* s: grace time after leaving the ground for a hop */        \
    X(gravityAdd)        /* units/s2: extra vertical acceleration (negative = down) */
#define TORVANE_KART_DRIFT_PRESET(X)                                                             \
    X(canDrift)                   /* drifting is allowed */                                      \
    X(minDriftAngle)              /* drift steering and visual angle, stick against the drift */ \
    X(maxDriftAngle)              /* drift steering and visual angle, stick into the drift */    \
    X(visualDriftFactor)          /* radians of visual drift angle per unit */                   \
    X(visualDriftAirFactor)       /* the same, airborne before the drift starts */               \
    X(driftSwingDuration)         /* s: length of the outward swing when a drift starts */       \
    X(driftSwingForce)            /* strength of that swing (x 100 units/s2) */                  \
    X(minDriftSpeed)              /* units/s: forward speed below which a drift ends */          \
    X(wallCollisionCancelsDrift)  /* a wall contact ends the drift and its charge */             \
    X(brakeCancelsDrift)          /* braking (input above 0.1) ends the drift */                 \
    X(burnoutSpeed)               /* units/s: target speed during a burnout */                   \
    X(burnoutSpeedLimit)          /* units/s: forward speed limit to start or keep one */
#define TORVANE_KART_BOOST_PRESET(X)                                                           \
    X(boostType)                  /* how boost is earned and spent */                          \
    X(canBoost)                   /* false: no boost is ever added */                          \
    X(boostSpeedAdd)              /* units/s: extra target speed at a reserve of 1 or more */  \
    X(boostAccelAdd)              /* extra drive multiplier at a reserve of 1 or more */       \
    X(boostDrive)                 /* throttle added per unit of reserve */                     \
    X(boostPower)                 /* reserve added per earned boost unit */                    \
    X(maxBoosts)                  /* most levels a drift charges (or presses a chain holds) */ \
    X(autoBoostInterval)          /* s: DriftAuto charge time per level */                     \
    X(driftManualBoostLimit)      /* DriftManual: charge needed before a press counts */       \
    X(driftManualFailCancel)      /* DriftManual: a press too early ends the chain */          \
    X(boostRate)                  /* per s: charge (drift types) or reserve fill (Manual) */   \
    X(boostBurnRate)              /* per s: reserve drain; Manual: tank drain too */           \
    X(boostGroundPush)            /* units/s2 per unit of reserve, on the ground */            \
    X(boostAirPush)               /* units/s2 per unit of reserve, in the air */               \
    X(airLandBoost)               /* s: most air time a hop turns into a landing boost */      \
    X(driftBoostAdd)              /* Manual: tank refill per second of drifting */             \
    X(boostAmount)                /* Manual: the tank, refilled by drifts, items and pads */   \
    X(boostAmountLimit)           /* Manual: tank capacity */                                  \
    X(boostReserveLimit)          /* cap of boostReserve; unbounded by default */              \
    X(brakeCancelsBoost)          /* braking (input above 0.1) empties the reserve */          \
    X(wallCollisionCancelsBoost)  /* a wall contact empties the reserve */                     \
    X(boostWheelie)               /* visual nose-up pitch per unit of reserve above 1 */
#define TORVANE_KART_WALLS_PRESET(X)                                                              \
    X(wallFriction)              /* 1/s: horizontal braking against a wall, on the ground */      \
    X(wallBounceTurnAmount)      /* yaw rate per unit of impact */                                \
    X(wallBounceTurnDecayRate)   /* wallBounceTurn decay, x dt per step */                        \
    X(minWallHitSpeed)           /* units/s: relative speed above which a contact is a hit */     \
    X(wallHitDuration)           /* s: no new hit reported for this long after one */             \
    X(wallCollisionProps)        /* wall detection settings */                                    \
    X(localUpWallDotComparison)  /* compare contact normals with the kart's up (else world up) */

// Every preset, in loading order: (class, slot name, operation suffix, field list).
#define TORVANE_KART_PRESETS(P) \
    P(KartDimensionsPreset, dimensionsPreset, DimensionsPreset, TORVANE_KART_DIMENSIONS_PRESET) \
    P(KartSpeedPreset, speedPreset, SpeedPreset, TORVANE_KART_SPEED_PRESET) \
    P(KartSteerPreset, steerPreset, SteerPreset, TORVANE_KART_STEER_PRESET) \
    P(KartSuspensionPreset, suspensionPreset, SuspensionPreset, TORVANE_KART_SUSPENSION_PRESET) \
    P(KartWheelsPreset, wheelsPreset, WheelsPreset, TORVANE_KART_WHEELS_PRESET) \
    P(KartJumpPreset, jumpPreset, JumpPreset, TORVANE_KART_JUMP_PRESET) \
    P(KartDriftPreset, driftPreset, DriftPreset, TORVANE_KART_DRIFT_PRESET) \
    P(KartBoostPreset, boostPreset, BoostPreset, TORVANE_KART_BOOST_PRESET) \
    P(KartWallsPreset, wallsPreset, WallsPreset, TORVANE_KART_WALLS_PRESET)
// clang-format on

namespace Torvane {

// A kart with every default, the source of the presets' defaults.
const Kart& DefaultKart();

#define TORVANE_PRESET_MEMBER(n) decltype(Kart::n) n = DefaultKart().n;
#define TORVANE_DECLARE_PRESET(Name, slot, Op, FIELDS)                  \
    struct Name {                                                       \
        FIELDS(TORVANE_PRESET_MEMBER)                                   \
        static constexpr const char* kName = #Name;                     \
        /* Copies into the kart fields of the same names (and back). */ \
        void LoadInto(Kart& kart) const;                                \
        void SaveFrom(const Kart& kart);                                \
        static std::span<const FieldEntry<Name>> Fields();              \
        friend bool operator==(const Name&, const Name&) = default;     \
    };
TORVANE_KART_PRESETS(TORVANE_DECLARE_PRESET)
#undef TORVANE_DECLARE_PRESET
#undef TORVANE_PRESET_MEMBER

// The presets of one vehicle; any may be absent.
struct KartPresetSet {
#define TORVANE_PRESET_SLOT(Name, slot, Op, FIELDS) std::shared_ptr<Name> slot;
    TORVANE_KART_PRESETS(TORVANE_PRESET_SLOT)
#undef TORVANE_PRESET_SLOT
    void LoadInto(Kart& kart) const;
};

// Reads a preset file: an object whose keys are preset class names ("KartSpeedPreset", ...),
// each holding fields of that preset by name. Fields left out keep their defaults.
// Throws eng::DataError "file: KartSpeedPreset.maxSpeed: what is wrong".
KartPresetSet ReadKartPresetFile(const std::string& path);
KartPresetSet ReadKartPresets(const eng::Json& j, const std::string& source);
eng::Json WriteKartPresets(const KartPresetSet& set);

}  // namespace Torvane
