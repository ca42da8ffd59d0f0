/*
 * Fades the streaks with the wake and slides them back while they show.
 */
#include "presentation/SlipstreamLines.h"

#include "control/RacingMoves.h"

namespace Torvane {

namespace m = eng::math;

void SlipstreamLines::OnFrame() {
    const Slipstream* s = slipstream.get();
    eng::SceneObject* o = lines.get();
    if (!s || !o) return;
    const float dt = engine().time().frameTime();
    strength = m::Clamp01(strength + (s->inWake ? fadeRate : -fadeRate) * dt);
    const bool shown = strength > 0.01f;
    if (o->activeSelf() != shown) o->SetActive(shown);
    if (!shown) return;
    if (material) material->color.a = opacity * strength;
    // Wraps within flowLength: at the defaults, 2.9 plus a 0.3 m step becomes 0.2, so the streaks
    // start again from the front.
    flow_ = m::Repeat(flow_ + flowSpeed * dt, flowLength);
    eng::Vec3 at = o->transform().localPosition();
    at.z = -flow_;
    o->transform().SetLocalPosition(at);
}

}  // namespace Torvane
