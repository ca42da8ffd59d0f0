/*
 * Fades a streak object in or out each frame and slides it back along its local z. A derived
 * class's Showing picks the fade's direction; strength sets the material's alpha and, near zero,
 * hides the object and stops the flow.
 */
#include "presentation/AirStreaks.h"

#include "control/RacingMoves.h"
#include "kart/Kart.h"
#include "presentation/KartCamera.h"

namespace Torvane {

namespace m = eng::math;

void AirStreaks::OnFrame() {
    eng::SceneObject* o = lines.get();
    if (!o) return;
    if (!placed_) {
        restZ_ = o->transform().localPosition().z;
        placed_ = true;
    }
    const float dt = engine().time().frameTime();
    strength = m::Clamp01(strength + (Showing() ? fadeRate : -fadeRate) * dt);
    const bool shown = strength > 0.01f;
    if (o->activeSelf() != shown) o->SetActive(shown);
    if (!shown) return;
    if (material) material->color.a = opacity * strength;
    // At 18 m/s a 1/60 s frame adds 0.3 m, so 2.9 wraps to 0.2 of 3. Offsetting from restZ_ keeps
    // the position from drifting.
    flow_ = m::Repeat(flow_ + flowSpeed * dt, flowLength);
    eng::Vec3 at = o->transform().localPosition();
    at.z = restZ_ - flow_;
    o->transform().SetLocalPosition(at);
}

bool SlipstreamLines::Showing() const {
    const Slipstream* s = slipstream.get();
    return s && s->inWake;
}

void SpeedLines::OnCreate() {
    if (!follow) follow = GetComponent<KartCamera>();
}

bool SpeedLines::Showing() const {
    const Kart* k = follow ? follow->targetKart.get() : nullptr;
    return k && k->boostReserve > 0 && k->velMag > minSpeed;
}

}  // namespace Torvane
