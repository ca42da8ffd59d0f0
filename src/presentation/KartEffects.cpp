/*
 * Switches the kart's looping effects by conditions that are polled each frame, and fires one-shot
 * bursts on request. OnCreate binds the conditions and records where the drift stage emitters were
 * placed; OnFrame then updates the emitters, and UpdateDriftStages derives each stage's pose from
 * the recorded one, so OnCreate has to run first.
 */
#include "presentation/KartEffects.h"

#include <algorithm>
#include <cmath>

#include "kart/Kart.h"
#include "platform/core/Transform.h"

namespace Torvane {

using eng::Vec3;
using namespace eng::math;

void KartEffects::OnCreate() {
    theKart = GetComponent<Kart>();
    exhaustParticles.condition = [this] { return theKart && !theKart->IsBoostReady(); };
    exhaustBoostReadyParticles.condition = [this] { return theKart && theKart->IsBoostReady(); };
    boostParticles.condition = [this] { return theKart && theKart->boostReserve > 0; };

    driftBoostStartPositions.assign(driftBoostParticles.size(), Vec3(0.0f));
    driftBoostStartRotations.assign(driftBoostParticles.size(), kIdentity);
    for (size_t i = 0; i < driftBoostParticles.size(); ++i) {
        // An entry without a particle system keeps the zero position and identity rotation
        // assigned above, so the indices still match driftBoostParticles.
        if (eng::ParticleSystem* p = driftBoostParticles[i].particles.get()) {
            driftBoostStartPositions[i] = p->transform().localPosition();
            driftBoostStartRotations[i] = p->transform().localRotation();
        }
    }
}

void KartEffects::OnFrame() {
    Kart* kart = theKart.get();
    if (!kart) return;
    exhaustParticles.Update();
    exhaustBoostReadyParticles.Update();
    boostParticles.Update();
    if (kart->boostType == KartBoostType::DriftAuto) UpdateDriftStages(*kart);
}

void KartEffects::UpdateDriftStages(Kart& kart) {
    // Recorded poses may be missing if entries were added after creation.
    const size_t recorded = std::min(driftBoostStartPositions.size(), driftBoostStartRotations.size());
    for (size_t i = 0; i < driftBoostParticles.size(); ++i) {
        ConditionalParticle& stage = driftBoostParticles[i];
        const int level = static_cast<int>(i) + 1;
        // Set again each frame, so entries added or reordered after creation still get the level
        // of their current index. The level is captured by value because the lambda outlives this
        // loop pass.
        stage.condition = [this, level] {
            return theKart && theKart->boostType == KartBoostType::DriftAuto && theKart->boostCount == level;
        };
        stage.Update();
        eng::ParticleSystem* p = stage.particles.get();
        // Only the stage whose level is reached gets moved; the others keep their last pose.
        if (!moveParticlesWithDrift || !p || i >= recorded || !stage.condition()) continue;
        // Placed for one side in the scene; mirrored onto the side the kart drifts towards.
        const float side = static_cast<float>(kart.driftDir);
        // Starting from the recorded pose rather than the current one keeps the mirroring from
        // building up. With x = -0.4, side 1 gives 0.4 and side -1 gives -0.4.
        const Vec3 pos = driftBoostStartPositions[i];
        const Vec3 f = driftBoostStartRotations[i] * kForward;
        const Vec3 u = driftBoostStartRotations[i] * kUp;
        p->transform().SetLocalPosition(Vec3(std::fabs(pos.x) * side, pos.y, pos.z));
        p->transform().SetLocalRotation(
            LookRotation(Vec3(std::fabs(f.x) * side, f.y, f.z), Vec3(std::fabs(u.x) * side, u.y, u.z)));
    }
}

void KartEffects::PlayBoostStartParticles() {
    if (eng::ParticleSystem* p = boostStartParticles.get()) p->Play();
}

void KartEffects::PlayCollisionParticles(const Vec3& pos, const Vec3& dir) {
    eng::ParticleSystem* p = collisionParticles.get();
    if (!p) return;
    p->transform().SetPositionAndRotation(pos, LookRotation(Normalized(dir), kUp));
    p->Play();
}

}  // namespace Torvane
