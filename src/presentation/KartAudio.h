#pragma once
// The sounds of a kart: the engine's pitch and volume from its load (speed, air time, boost reserve,
// burnout), a boost loop and a tyre-squeal loop switched by the kart's state, and one-shots that
// the scene wires to the kart's events and to its item caster. Every source and clip is optional.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "presentation/ConditionalSound.h"

namespace Torvane {

class Kart;

class KartAudio : public eng::Component {
public:
    eng::Ref<Kart> theKart;   // the kart on this object
    bool zeroDoppler = true;  // no Doppler shift on any of these sources

    eng::Ref<eng::AudioSource> engineSnd;    // looping engine
    float enginePitchChangeRate = 10;        // per second
    float engineMinPitch = 0.5f;             // at load 0
    float engineMaxPitch = 1.5f;             // at load 1
    float boostReservePitchIncrease = 0.1f;  // load per unit of boost reserve
    float engineMinVolume = 0.5f;
    float engineMaxVolume = 1;
    float airPitchFactor = 1;  // on the speed part of the load; decays while airborne
    float minAirPitch = 0.5f;
    float airPitchDecayRate = 0.1f;  // per second in the air

    eng::Ref<eng::AudioSource> oneShotSource;  // plays every one-shot
    eng::AudioClipPtr jumpSnd;
    eng::AudioClipPtr landSnd;
    std::vector<eng::AudioClipPtr> collisionSnds;  // one picked at random per collision
    float collisionVelocityVolumeScale = 0.1f;     // volume per m/s of impact speed
    ConditionalSound boostSnd;                     // audible while boost reserve remains
    eng::AudioClipPtr boostStartSnd;
    eng::AudioClipPtr boostFailSnd;
    eng::AudioClipPtr defaultTireSnd;  // when the surface under the sliding wheels has none
    ConditionalSound tireSnd;          // audible while a wheel slides
    eng::AudioClipPtr itemUseSnd;
    eng::AudioClipPtr itemHitSnd;

    // Event listeners: each plays its clip once on oneShotSource.
    void PlayJumpSnd();
    void PlayLandSnd();
    void PlayCollisionSnd(const eng::Vec3& pos, const eng::Vec3& vel);  // impact speed = |vel|
    void PlayCollisionSnd(float volume);                                // times collisionVelocityVolumeScale
    void PlayBoostStartSnd();
    void PlayBoostFailSnd();
    void PlayItemUseSnd();
    void PlayItemHitSnd();

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void PlayOneShot(const eng::AudioClipPtr& clip, float volume = 1);
    void UpdateEngine(Kart& kart, float dt);
};

}  // namespace Torvane
