/*
 * Drives a kart's sounds from its state each frame: a load value sets the engine's pitch and
 * volume, while the boost and tyre loops fade by conditions installed in OnCreate. One-shots
 * bypass the frame update and share a single source.
 */
#include "presentation/KartAudio.h"

#include <algorithm>
#include <cmath>

#include "kart/GroundSurfacePreset.h"
#include "kart/Kart.h"
#include "platform/core/Engine.h"

namespace Torvane {

using namespace eng::math;

namespace {
// Keeps the random start clear of the clip's very end.
constexpr float kEngineStartMargin = 0.01f;
}  // namespace

void KartAudio::OnCreate() {
    theKart = GetComponent<Kart>();
    // A random start, so several karts' engines do not play in step.
    if (eng::AudioSource* motor = engineSnd.get(); motor && motor->clip)
        motor->SetTime(engine().presentationRandom().Range(
            0.0f, std::max(0.0f, motor->clip->length() - kEngineStartMargin)));
    // Both conditions look up theKart on every call, so they turn false and the loops fade out if
    // the kart is missing.
    boostSnd.condition = [this] { return theKart && theKart->boostReserve > 0; };
    tireSnd.condition = [this] { return theKart && theKart->IsWheelSliding(); };
    if (zeroDoppler) {
        for (const auto* source : {&engineSnd, &oneShotSource, &boostSnd.snd, &tireSnd.snd})
            if (eng::AudioSource* s = source->get()) s->dopplerLevel = 0;
    }
}

void KartAudio::OnFrame() {
    Kart* kart = theKart.get();
    if (!kart) return;
    const float dt = engine().time().frameTime();
    UpdateEngine(*kart, dt);
    boostSnd.Update(dt);
    if (eng::AudioSource* tire = tireSnd.snd.get()) {
        const auto surface = kart->GetWheelSurface(true);
        // Chosen before tireSnd.Update, which may start the source, so the squeal begins with the
        // right clip.
        const eng::AudioClipPtr& clip = surface && surface->tireSnd ? surface->tireSnd : defaultTireSnd;
        // The same clip again leaves a playing loop alone.
        if (tire->clip != clip) tire->clip = clip;
    }
    tireSnd.Update(dt);
}

void KartAudio::UpdateEngine(Kart& kart, float dt) {
    // Landing restores the factor at once. With the defaults it falls from 1 to 0.5 over five
    // seconds in the air.
    airPitchFactor = kart.grounded ? 1.0f : std::max(minAirPitch, airPitchFactor - dt * airPitchDecayRate);
    // Reversing loads the engine like driving forwards, and a zero top speed counts as no load
    // instead of dividing by zero.
    const float speedLoad = kart.maxSpeed != 0 ? std::fabs(kart.localVel.z) / kart.maxSpeed : 0.0f;
    // Half speed on the ground with a reserve of 2 gives 0.5 + 0.2 = 0.7, hence by default a pitch
    // target of 1.2 and a volume of 0.85. Burnout alone brings full load.
    const float load = Clamp01(speedLoad * airPitchFactor + kart.boostReserve * boostReservePitchIncrease +
                               (kart.burnout ? 1.0f : 0.0f));
    eng::AudioSource* motor = engineSnd.get();
    if (!motor) return;
    // Pitch closes a share of the gap each frame, a fifth at 0.02 s with the default rate, while
    // volume follows the load directly.
    motor->pitch = Lerp(motor->pitch, engineMinPitch + load * (engineMaxPitch - engineMinPitch),
                        dt * enginePitchChangeRate);
    motor->volume = engineMinVolume + load * (engineMaxVolume - engineMinVolume);
}

void KartAudio::PlayOneShot(const eng::AudioClipPtr& clip, float volume) {
    // A missing source or clip means silence, so the listeners below need no checks.
    if (eng::AudioSource* source = oneShotSource.get(); source && clip) source->PlayOneShot(clip, volume);
}

void KartAudio::PlayJumpSnd() {
    PlayOneShot(jumpSnd);
}
void KartAudio::PlayLandSnd() {
    PlayOneShot(landSnd);
}
void KartAudio::PlayBoostStartSnd() {
    PlayOneShot(boostStartSnd);
}
void KartAudio::PlayBoostFailSnd() {
    PlayOneShot(boostFailSnd);
}
void KartAudio::PlayItemUseSnd() {
    PlayOneShot(itemUseSnd);
}
void KartAudio::PlayItemHitSnd() {
    PlayOneShot(itemHitSnd);
}

void KartAudio::PlayCollisionSnd(const eng::Vec3& pos, const eng::Vec3& vel) {
    // Only the speed of the impact counts, not its place or direction.
    PlayCollisionSnd(Magnitude(vel));
}

void KartAudio::PlayCollisionSnd(float volume) {
    // The empty check must come before the random pick, which would have no element to choose.
    if (!oneShotSource || collisionSnds.empty()) return;
    const auto& clip = collisionSnds[static_cast<size_t>(
        engine().presentationRandom().Range(0, static_cast<int>(collisionSnds.size())))];
    // By default an impact at 5 m/s plays at half volume, and 10 m/s or more at full volume.
    PlayOneShot(clip, Clamp01(collisionVelocityVolumeScale * volume));
}

}  // namespace Torvane
