/*
 * Polls a condition and starts or stops particle systems to match it, touching a system only when
 * its emitting state differs, so calling it every frame does not restart a running effect.
 */
#include "presentation/ConditionalParticle.h"

namespace Torvane {
namespace {
// Child systems play and stop with their parent.
void Follow(eng::ParticleSystem& system, bool on) {
    if (on && !system.isEmitting()) {
        system.Play(true);
    } else if (!on && system.isEmitting()) {
        system.Stop(true);
    }
}
}  // namespace

void ConditionalParticle::Update() {
    if (eng::ParticleSystem* system = particles.get()) Follow(*system, condition());
}

void ConditionalParticles::Update() {
    // The condition is evaluated once per live system.
    for (const auto& p : particles)
        if (eng::ParticleSystem* system = p.get()) Follow(*system, condition());
}

}  // namespace Torvane
