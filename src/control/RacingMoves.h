#pragma once
// Two moves added around the kart, for every driver alike: the start boost and the slipstream.
// Both hand the kart boost through AddBoost, as a pad or an item does; neither touches the
// kart's own step.
//
// Start boost. The start is the moment the player's controls go live as "GO!" goes (a computer
// kart's is its release). Throttle first given within `window` seconds of it earns `amount` of
// boost; throttle already held when it comes was too early and earns none. A computer driver
// cannot be early or late: whether it times its start is drawn once, with `chance`.
//
// Slipstream. Close behind another kart (within `range` metres, no further off its line than
// `width`, both at speed) the air is easier: a charge fills over `fillSeconds`, and when full the
// kart gets `amount` of boost and the charge starts again. Out of the wake the charge drains at
// the same rate.
#include <vector>

#include "platform/core/Engine.h"

namespace Torvane {

class Kart;

class StartBoost : public eng::Component {
public:
    eng::Ref<Kart> kart;  // found on the object when not set
    float window = 0.4f;  // s after the start
    float amount = 1;     // boost reserve given
    bool computer = false;
    float chance = 0.5f;  // a computer driver's share of timed starts

    // State.
    bool started = false;  // the start has come
    bool early = false;    // throttle was held when it came
    bool earned = false;   // the boost was given
    bool decided = false;  // the press came (in or out of the window), or the window has passed
    bool timed = false;    // a computer's start is a timed one (drawn when the race starts)

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    float startTime_ = 0;
};

class Slipstream : public eng::Component {
public:
    eng::Ref<Kart> kart;       // found on the object when not set
    float range = 12;          // m behind the kart ahead
    float width = 1.8f;        // m off its line
    float minSpeed = 12;       // units/s, of both karts
    float fillSeconds = 1.5f;  // in the wake to fill the charge
    float amount = 0.6f;       // boost reserve given at a full charge

    // State.
    bool inWake = false;  // behind a kart this step: the air lines show
    float charge = 0;     // 0..1
    int boosts = 0;       // given this race

    // Whether a kart at `self` heading `forward` is in the wake of one at `other` heading
    // `otherForward` (speeds apart).
    bool InWakeOf(const eng::Vec3& self, const eng::Vec3& forward, const eng::Vec3& other,
                  const eng::Vec3& otherForward) const;

protected:
    void OnStart() override;
    void OnPhysicsStep() override;

    static constexpr int kStepsPerLook = 2;  // the wake changes slowly; every other step is plenty

private:
    std::vector<eng::Ref<Kart>> others_;
    unsigned steps_ = 0;
};

}  // namespace Torvane
