/*
 * Switches a kart's particle systems by its state each frame and plays bursts on request. OnCreate
 * binds the exhaust and boost conditions once and records the stage effects' placed poses, and
 * OnFrame then polls them. The stage effects are shared: KartEffects drives them for a DriftAuto
 * kart and ChainDriftSparks for a DriftManual one, so the boost type decides which of the two sets
 * their conditions. Both mirror a stage from its recorded pose, so OnCreate has to run before a
 * stage can be moved.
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

    // Sized for entries without a system too, so index i means the same stage in all three
    // vectors.
    driftBoostStartPositions.assign(driftBoostParticles.size(), Vec3(0.0f));
    driftBoostStartRotations.assign(driftBoostParticles.size(), kIdentity);
    for (size_t i = 0; i < driftBoostParticles.size(); ++i) {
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
        // Set anew each frame, which also replaces the constant condition ChainDriftSparks leaves
        // behind if the boost type changes.
        stage.condition = [this, level] {
            return theKart && theKart->boostType == KartBoostType::DriftAuto && theKart->boostCount == level;
        };
        stage.Update();
        if (!moveParticlesWithDrift || !stage.particles || i >= recorded || !stage.condition()) continue;
        PlaceStageOnDriftSide(i, kart.driftDir);
    }
}

void KartEffects::PlaceStageOnDriftSide(size_t i, int driftSide) {
    if (i >= driftBoostParticles.size() || i >= driftBoostStartPositions.size() ||
        i >= driftBoostStartRotations.size())
        return;
    eng::ParticleSystem* p = driftBoostParticles[i].particles.get();
    if (!p) return;
    // Placed for one side in the scene; mirrored onto the side the kart drifts towards.
    const float side = static_cast<float>(driftSide);
    // Working from the recorded pose, not the current one, keeps repeated calls from adding up.
    // The absolute value drops the side it was placed on: x of 0.4 or -0.4 with side -1 gives
    // -0.4, and side 0 gives 0.
    const Vec3 pos = driftBoostStartPositions[i];
    const Vec3 f = driftBoostStartRotations[i] * kForward;
    const Vec3 u = driftBoostStartRotations[i] * kUp;
    p->transform().SetLocalPosition(Vec3(std::fabs(pos.x) * side, pos.y, pos.z));
    p->transform().SetLocalRotation(
        LookRotation(Vec3(std::fabs(f.x) * side, f.y, f.z), Vec3(std::fabs(u.x) * side, u.y, u.z)));
}

void ChainDriftSparks::OnCreate() {
    if (!effects) effects = GetComponent<KartEffects>();
}

void ChainDriftSparks::OnFrame() {
    KartEffects* fx = effects.get();
    const Kart* kart = fx ? fx->theKart.get() : nullptr;
    if (!kart || kart->boostType != KartBoostType::DriftManual) return;
    const int stages = static_cast<int>(fx->driftBoostParticles.size());
    // A chain longer than the list holds the last effect: count 5 with 3 stages gives level 3.
    // Level 0 matches no stage, so all of them are switched off when the drift ends.
    const int level = kart->drifting ? std::min(kart->boostCount, stages) : 0;
    for (int i = 0; i < stages; ++i) {
        ConditionalParticle& stage = fx->driftBoostParticles[static_cast<size_t>(i)];
        const bool on = i + 1 == level;
        stage.condition = [on] { return on; };
        stage.Update();
        if (on && fx->moveParticlesWithDrift)
            fx->PlaceStageOnDriftSide(static_cast<size_t>(i), kart->driftDir);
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
