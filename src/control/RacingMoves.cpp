/*
 * Gives a kart boost for a well-timed throttle press at the start and for a charge built up in
 * another kart's wake. StartBoost moves one way each frame, from `started` to `decided`, and then
 * returns at once. Slipstream works in the physics step over a list of karts gathered once in
 * OnStart, so karts created later are not looked at.
 */
#include "control/RacingMoves.h"

#include <cmath>

#include "control/InputManager.h"
#include "control/RaceLink.h"
#include "kart/Kart.h"
#include "platform/core/Random.h"

namespace Torvane {

namespace m = eng::math;

namespace {
// Throttle counts as given from this much on.
constexpr float kThrottle = 0.1f;
}  // namespace

void StartBoost::OnStart() {
    if (!kart) kart = GetComponent<Kart>();
    // `computer` and `chance` must be set before this runs, as the draw is not repeated.
    if (computer) timed = engine().gameplayRandom().Value() < chance;
}

void StartBoost::OnFrame() {
    Kart* k = kart.get();
    if (!k || decided) return;
    const float now = engine().time().sinceLevelLoad();
    if (!started) {
        if (computer) {
            // Released: its first throttle is its start.
            if (k->accelInput <= kThrottle) return;
            started = true;
            startTime_ = now;
        } else {
            const RaceLink* race = RaceLink::instance(engine()).get();
            if (race && !race->controlsLive) return;
            started = true;
            startTime_ = now;
            early = InputManager::controls(engine()).accelInput > kThrottle;
        }
    }
    // A computer kart set `startTime_` this same frame, so it passes with zero elapsed and is
    // decided below.
    if (now - startTime_ > window) {
        decided = true;
        return;
    }
    if (k->accelInput <= kThrottle) return;
    decided = true;
    if (early || (computer && !timed)) return;
    earned = true;
    k->AddBoost(amount);
}

bool Slipstream::InWakeOf(const eng::Vec3& self, const eng::Vec3& forward, const eng::Vec3& other,
                          const eng::Vec3& otherForward) const {
    const eng::Vec3 d = other - self;
    const float ahead = m::Dot(d, forward);
    if (ahead <= 1 || ahead > range) return false;
    // Heading the same way, and on its line.
    if (m::Dot(forward, otherForward) < 0.8f) return false;
    // `forward` must be of unit length. For d = (1.5, 0, 8) and forward = (0, 0, 1), `ahead` is 8
    // and `off` is 1.5, inside the default width.
    const float off = m::Magnitude(d - forward * ahead);
    return off <= width;
}

void Slipstream::OnStart() {
    if (!kart) kart = GetComponent<Kart>();
    for (Kart* other : engine().FindObjectsOfType<Kart>())
        if (other != kart.get()) others_.emplace_back(other);
}

void Slipstream::OnPhysicsStep() {
    if (++steps_ % kStepsPerLook != 0) return;
    Kart* k = kart.get();
    if (!k) return;
    inWake = false;
    if (k->velMag >= minSpeed && !k->spinningOut) {
        const eng::Vec3 self = k->transform().position();
        for (const auto& ref : others_) {
            const Kart* other = ref.get();
            if (!other || !other->object().activeInHierarchy() || other->velMag < minSpeed) continue;
            if (InWakeOf(self, k->forwardDir, other->transform().position(), other->forwardDir)) {
                inWake = true;
                break;
            }
        }
    }
    // Scaled by kStepsPerLook to make up for the skipped steps: with a 0.02 s step and 1.5 s to
    // fill, each look moves the charge by 0.04 / 1.5, about 0.027.
    const float step = engine().time().physicsStep() * kStepsPerLook / std::max(0.01f, fillSeconds);
    charge = m::Clamp01(charge + (inWake ? step : -step));
    if (charge >= 1) {
        charge = 0;
        ++boosts;
        k->AddBoost(amount);
    }
}

}  // namespace Torvane
