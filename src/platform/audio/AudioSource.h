#pragma once
// A sound source on a scene object: one main clip (Play / Stop / Pause, loop, seekable time) plus any
// number of overlapping one-shots. The fields are read by the audio system every frame, so game code
// sets them directly. Needs an AudioSystem in the engine to advance (the null backend will do).
//
// Playback state is the source's own: a non-looping clip ends after length / pitch seconds of
// unscaled frame time, the global pause holds every source that does not ignore it, and disabling
// the component or deactivating its object stops it.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMix.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class AudioSystem;

namespace audio {
// Position deltas turned into a velocity, for Doppler.
struct VelocityTracker {
    Vec3 velocity{0.0f};  // m/s
    void Sample(const Vec3& position, float dt);

private:
    Vec3 last_{0.0f};
    bool valid_ = false;
};
}  // namespace audio

class AudioSource : public Component {
public:
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 4.0f;
    static constexpr int kMaxOneShots = 16;  // per source; the oldest gives way

    AudioClipPtr clip;  // changing it while playing stops the main clip
    float volume = 1;   // 0..1
    float pitch = 1;    // playback rate, held to [kMinPitch, kMaxPitch]
    bool loop = false;
    AudioGroup group = AudioGroup::Effects;    // which of the player's volumes applies
    bool playOnAwake = true;                   // Play() the first time the component is enabled
    float spatialBlend = 0;                    // 0 = 2D (centred), 1 = 3D at the transform's position
    float dopplerLevel = 1;                    // 0 = no Doppler shift, 1 = physical
    float minDistance = 1;                     // m; full volume inside
    float maxDistance = 500;                   // m; no further attenuation beyond
    bool ignoreListenerPause = false;          // keeps playing while the audio system is paused (menus)
    float fadeInSeconds = 0;                   // Play() rises from silence over this long (a loop
                                               // starting mid-wave would click)
    bool updateVelocityInPhysicsStep = false;  // measure velocity per physics step (moved by physics)

    // Starts the clip: from time() when stopped (0 unless set), from the start when playing or paused.
    // Ignored without a clip or while the component is not active and enabled.
    void Play();
    // Stops the main clip and every one-shot; time() goes back to 0.
    void Stop();
    // Holds the main clip and the one-shots in place; UnPause goes on from there.
    void Pause();
    void UnPause();
    // Plays `oneShot` once over whatever is playing, at volume × volumeScale. Does not touch `clip`.
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);

    // The main clip is playing (true while the global pause holds it; false when paused by Pause()).
    bool isPlaying() const;
    bool isPaused() const;
    int oneShotCount() const { return static_cast<int>(shots_.size()); }
    // Playback position of the main clip in seconds. Set while stopped, it is where Play() starts.
    float time() const;
    void SetTime(float seconds);

    Vec3 velocity() const { return velocity_.velocity; }
    // Pitch and gain last worked out for the main clip (Doppler and distance included; the master
    // limiter, AudioSystem::headroomGain, comes on top of the gain).
    float mixedPitch() const { return main_.mixPitch; }
    float mixedGain() const { return mixedGain_; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        uint64_t id = 0;
        AudioClipPtr clip;
        float position = 0;  // seconds
        float volumeScale = 1;
        float mixPitch = 1;  // effective rate used to advance the position
        bool seek = false;
        float sounded = 0;  // seconds of unscaled time since it started
    };

    void EnsureRegistered();
    float BasePitch() const { return std::isfinite(pitch) ? math::Clamp(pitch, kMinPitch, kMaxPitch) : 1.0f; }
    // Main clip still belongs to `clip`; a changed clip stops it.
    bool MainCurrent() const { return state_ != State::Stopped && main_.clip == clip; }
    static bool Finished(const Voice& v);
    // Advances by `dt` seconds of unscaled time; ends non-looping clips.
    void Advance(float dt);
    // 0..1 on the main clip's gain while it fades in.
    float FadeInGain() const;

    State state_ = State::Stopped;
    Voice main_;
    float startTime_ = 0;  // where the next Play() begins when stopped
    std::vector<Voice> shots_;
    bool awoken_ = false;
    uint64_t registry_ = 0;  // id of the audio system that tracks this source
    audio::VelocityTracker velocity_;
    float mixedGain_ = 0;
};

}  // namespace eng
