/*
 * Scales a kart's top speed each physics step by its lead or lag in route progress against the
 * rival. OnStart has to record the tuned speed first, as every step multiplies it.
 */
#include "control/CatchUp.h"

#include "control/RaceLink.h"
#include "control/RaceRoute.h"
#include "kart/Kart.h"

namespace Torvane {

namespace m = eng::math;

float CatchUp::FactorAt(float gap) const {
    auto ramp = [](float x, float from, float full) {
        // Equal or reversed bounds make a step at `from` instead of dividing by zero.
        return full > from ? m::Clamp01((x - from) / (full - from)) : (x >= from ? 1.0f : 0.0f);
    };
    // With the defaults, a 75 m lead is halfway up the ramp: 0.95.
    if (gap > 0) return 1 - easeOff * ramp(gap, aheadFrom, aheadFull);
    return 1 + push * ramp(-gap, behindFrom, behindFull);
}

void CatchUp::OnStart() {
    if (!kart) kart = GetComponent<Kart>();
    if (!progress) progress = GetComponent<RouteProgress>();
    if (!rival)
        if (RaceLink* race = RaceLink::instance(engine()).get(); race && race->player)
            rival = race->player->GetComponent<RouteProgress>();
    if (Kart* k = kart.get()) tunedSpeed_ = k->maxSpeed;
}

void CatchUp::OnPhysicsStep() {
    Kart* k = kart.get();
    const RouteProgress* self = progress.get();
    const RouteProgress* player = rival.get();
    if (!k) return;
    const bool racing = self && player && player != self && !player->finished && !self->finished;
    factor = racing ? FactorAt(self->progress - player->progress) : 1.0f;
    // Starting from the tuned speed keeps factors from compounding.
    k->maxSpeed = tunedSpeed_ * factor;
}

}  // namespace Torvane
