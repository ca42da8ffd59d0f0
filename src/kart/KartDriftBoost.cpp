// Hops, drifts and the three boost rules; boost pads.
#include <algorithm>
#include <cmath>

#include "kart/BoostPad.h"
#include "kart/Kart.h"
#include "platform/core/Engine.h"

namespace Torvane {

using namespace eng::math;

// ---- frame update stages

void Kart::TryHop() {
    // The jumped flag blocks a second hop until ApplyGroundedForces clears it after landing.
    if (!canJump || !driftButtonDown || jumped || spinningOut) return;
    // Allows a late press: with a limit of 0.15, a kart with an airTime of 0.1 can still hop.
    if (!(grounded || airGrounded || airTime <= airJumpTimeLimit)) return;
    jumped = true;
    leftGroundJump = false;
    // While this runs, ApplyHopForce pushes up and ApplyGroundedForces holds back its landing
    // logic.
    jumpTime = jumpDuration;
    boostPadUsed = false;
    jumpEvent.Invoke();
}

// Sets drifting at once, but steering and charging respond only when driftDir is non-zero as well.
void Kart::TryStartDrift() {
    if (!canDrift || !driftButton || !driftReleased || spinningOut) return;
    drifting = true;
    // The direction waits until the hop has finished pushing and the kart is on the ground.
    if (grounded && jumpTime == 0 && driftDir == 0) {
        if (steerInput != 0) {
            driftDir = steerInput > 0 ? 1 : -1;
            driftSwingTime = driftSwingDuration;
        }
        // Cleared even with the stick centred, so that press gets no direction and the button must
        // be released before another try.
        driftReleased = false;
    }
}

// Leaves the charge alone; callers that mean to forfeit it also call CancelDriftBoost.
void Kart::EndDriftState() {
    drifting = false;
    driftDir = 0;
    driftSwingTime = 0;
}

void Kart::UpdateBoostButtons() {
    // The speed is signed, so with a positive minDriftSpeed a reversing kart is too slow as well.
    const bool tooSlow = burnout || localVel.z < minDriftSpeed;
    switch (boostType) {
        case KartBoostType::DriftAuto:
            if (!driftButton) {
                driftReleased = true;
                EndDriftBoost();
            } else if (tooSlow) {
                // The charge stays; the next physics step turns it into a boost.
                EndDriftState();
            }
            return;
        case KartBoostType::DriftManual:
        case KartBoostType::Manual:
            if (!driftButton) {
                EndDriftState();
                driftReleased = true;
            } else if (tooSlow) {
                EndDriftState();
            }
            break;
    }
    if (boostType == KartBoostType::DriftManual) {
        if (!canBoost || !boostButtonDown) return;
        // The good window runs from driftManualBoostLimit up to 1, where UpdateBoost fails the
        // charge.
        if (boostTime >= driftManualBoostLimit) {
            // A good press; its boost grows with its place in the chain.
            ++boostCount;
            // With boostPower 0.5, a third press at boostTime 0.8 adds 0.5 * 0.8 * 3 = 1.2 and
            // pushes with 3.
            AddBoost(boostPower * boostTime * static_cast<float>(boostCount), static_cast<float>(boostCount));
            boostTime = 0;
            boostStartEvent.Invoke();
            return;
        }
        if (drifting && driftDir != 0 && boostTime > 0) boostFailEvent.Invoke();
        // Cancelling stops charging for the rest of the drift. Otherwise the bad press only
        // restarts the timing, yet still uses up a place in the chain.
        if (driftManualFailCancel) {
            CancelDriftBoost(true);
        } else {
            boostTime = 0;
            ++boostCount;
        }
    } else if (boostType == KartBoostType::Manual) {
        if (canBoost && boostButtonDown && boostAmount > 0 && !spinningOut) {
            // Latches the press, and UpdateBoost burns fuel only while this is set. It clears the
            // latch when the button is released or the tank runs down.
            validBoost = true;
            boostStartEvent.Invoke();
        }
    }
}

// ---- operations

void Kart::CancelDrift() {
    EndDriftState();
}

void Kart::EmptyBoostReserve() {
    boostReserve = 0;
}

// The payout must read boostCount before CancelDriftBoost zeroes it. With boostPower 0.4 and two
// levels it adds 0.8 and pushes with 2; a repeated call finds no levels and adds nothing.
void Kart::EndDriftBoost() {
    EndDriftState();
    if (canBoost) {
        AddBoost(boostPower * static_cast<float>(boostCount), static_cast<float>(boostCount));
        if (boostCount >= 1) boostStartEvent.Invoke();
    }
    CancelDriftBoost(false);
}

// Passing true also blocks new charge until UpdateBoost sees no directed drift and calls this with
// false.
void Kart::CancelDriftBoost(bool failed) {
    boostFailed = failed;
    boostCount = 0;
    boostTime = 0;
}

// Manual mode fills the tank, which does nothing until burned; the other types fill the reserve
// directly. Anything above the limit is lost.
void Kart::AddBoost(float boostToAdd) {
    if (!canBoost) return;
    if (boostType == KartBoostType::Manual) {
        boostAmount = std::min(boostAmount + boostToAdd, boostAmountLimit);
    } else {
        boostReserve = std::min(boostReserve + boostToAdd, boostReserveLimit);
    }
}

// The push acts immediately in all modes, even when the boost itself only goes into the Manual
// tank.
void Kart::AddBoost(float boostToAdd, float pushForce) {
    if (!canBoost) return;
    AddBoost(boostToAdd);
    if (rb) rb->AddForce(forwardDir * pushForce, eng::ForceMode::VelocityChange);
}

float Kart::GetBoostValue() const {
    switch (boostType) {
        case KartBoostType::Manual:
            return boostAmount / std::max(0.01f, boostAmountLimit);
        case KartBoostType::DriftManual:
            return boostTime;
        case KartBoostType::DriftAuto:
            if (boostCount >= maxBoosts) return 1;
            // Shows progress within the current level: an interval of 0.5 and a boostTime of 1.2
            // leave 0.2, so the value is 0.4.
            return Repeat(boostTime, autoBoostInterval) / std::max(0.01f, autoBoostInterval);
    }
    return 0;
}

bool Kart::IsBoostReady() const {
    switch (boostType) {
        case KartBoostType::Manual:
            return boostAmount > 0;
        case KartBoostType::DriftManual:
            return boostTime >= driftManualBoostLimit;
        case KartBoostType::DriftAuto:
            return boostCount > 0;
    }
    return false;
}

// ---- physics step: drain, push and the per-type rules

void Kart::UpdateBoost() {
    const float dt = Dt();
    if (boostType == KartBoostType::DriftAuto || boostType == KartBoostType::DriftManual)
        boostReserve = std::max(0.0f, boostReserve - boostBurnRate * dt);
    // A reserve above 1 lasts longer but pushes no harder. In the drift modes, 2.5 at a burn rate
    // of 1 gives full push for 1.5 seconds, then fades over one more.
    Accelerate(forwardDir * Clamp01(boostReserve) * (grounded ? boostGroundPush : boostAirPush));

    const bool driftingWithDir = drifting && driftDir != 0;
    switch (boostType) {
        case KartBoostType::Manual: {
            float threshold = 0;
            if (driftingWithDir) {
                AddBoost(driftBoostAdd * dt);
                // Drifting refills the tank each step, so an empty tank would never read as empty.
                // Requiring more than two steps' refill ends the hold properly.
                threshold = 2 * driftBoostAdd * dt;
            }
            const bool holding = boostButton && boostAmount > threshold && validBoost;
            // During a spin-out a held boost neither burns fuel nor loses its latch, so it can
            // resume afterwards without a new press.
            if (holding && !spinningOut) {
                boostAmount = std::max(0.0f, boostAmount - boostBurnRate * dt);
                boostReserve = std::min(boostReserve + boostRate * dt, boostReserveLimit);
            } else if (!holding) {
                // A hold that ran the tank down needs a new press.
                boostReserve = std::max(0.0f, boostReserve - boostBurnRate * dt);
                validBoost = false;
            }
            break;
        }
        case KartBoostType::DriftManual:
            if (driftingWithDir) {
                if (!boostFailed) boostTime = Clamp01(boostTime + boostRate * dt);
                if (boostTime >= 1) {
                    boostFailEvent.Invoke();
                    CancelDriftBoost(true);
                } else if (boostCount > maxBoosts - 1) {
                    CancelDriftBoost(true);
                }
            } else {
                CancelDriftBoost(false);
                // With no boosts allowed, the failed flag stays set and charging never starts.
                if (maxBoosts <= 0) boostFailed = true;
            }
            break;
        case KartBoostType::DriftAuto:
            if (driftingWithDir) {
                if (!boostFailed) {
                    boostTime += boostRate * dt;
                    // Capped in float so a zero interval cannot overflow the int.
                    const float levels = std::floor(boostTime / autoBoostInterval);
                    // An interval of 0.5 and a boostTime of 1.2 give floor(2.4), so two levels.
                    boostCount =
                        levels < static_cast<float>(maxBoosts) ? static_cast<int>(levels) : maxBoosts;
                }
            } else if (boostTime > 0) {
                // Pays out a drift that ended with the button still held, such as one that became
                // too slow. The call zeroes boostTime, so it happens once.
                EndDriftBoost();
            } else {
                CancelDriftBoost(false);
            }
            break;
    }
}

// ---- boost pads

void Kart::OnTriggerStay(eng::Collider& other) {
    auto* pad = other.GetComponent<BoostPad>();
    if (!canBoost || !grounded || !pad || spinningOut) return;
    if (!pad->continuous) {
        // A one-shot pad needs both the flag cleared, by leaving the pad or hopping for instance,
        // and the delay run out. The delay belongs to the kart, so it holds back other one-shot
        // pads too.
        if (boostPadUsed || boostPadTimer != 0) return;
        AddBoost(pad->boostAmount, pad->boostForce);
        boostStartEvent.Invoke();
    } else {
        if (!boostPadUsed) boostStartEvent.Invoke();
        // For continuous pads boostAmount is a rate per second: 2 at a step of 0.02 adds 0.04.
        AddBoost(pad->boostAmount * Dt());
    }
    boostPadUsed = true;
    // A continuous pad restarts the delay every step, so it only counts down after the kart stops
    // using it.
    boostPadTimer = pad->delayInterval;
}

void Kart::OnTriggerExit(eng::Collider& other) {
    if (other.GetComponent<BoostPad>()) boostPadUsed = false;
}

}  // namespace Torvane
