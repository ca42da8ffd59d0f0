/*
 * Keeps the playback clock of a source: calls from game code set its state, and an advance moves
 * the main clip and the one-shots on by frame time times the pitch last mixed. The audio system
 * advances it at the start of a frame and later builds the mix, which writes the pitch for the
 * next advance. Playing registers the source again, so one created before the system existed is
 * still tracked.
 */
#include "platform/audio/AudioSource.h"

#include <atomic>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"

namespace eng {

namespace {

// Backends key their voices by id, so ids are never reused within a process.
uint64_t NextVoiceId() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

// A transform that jumps this fast was placed, not moved; Doppler would scream.
constexpr float kTeleportSpeed = 300.0f;  // m/s

}  // namespace

void audio::VelocityTracker::Sample(const Vec3& position, float dt) {
    // The first sample only records the position; measured from the initial zero it would read as
    // a jump. At dt = 0.02 s, a move of 6 m or more counts as a teleport and gives zero velocity.
    if (valid_ && dt > 0) {
        Vec3 v = (position - last_) / dt;
        velocity = math::Magnitude(v) < kTeleportSpeed ? v : Vec3(0.0f);
    }
    last_ = position;
    valid_ = true;
}

void AudioSource::OnCreate() {
    EnsureRegistered();
}

void AudioSource::OnEnable() {
    // Set once and never cleared, so enabling the component again does not replay the clip.
    if (awoken_) return;
    awoken_ = true;
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::EnsureRegistered() {
    if (AudioSystem* system = engine().TryService<AudioSystem>()) system->Register(*this);
}

void AudioSource::Play() {
    if (!clip) {
        Log::Info("AudioSource on '", name(), "': Play without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Info("AudioSource on '", name(), "': Play ignored, the source is not active and enabled");
        return;
    }
    EnsureRegistered();
    // Must be read before main_ is replaced: after SetTime(3) on a stopped source, Play starts at
    // 3 s, and a second Play restarts from 0.
    float start = MainCurrent() ? 0.0f : startTime_;
    startTime_ = 0;
    main_ = Voice{NextVoiceId(), clip, start, 1.0f, BasePitch(), false};
    state_ = State::Playing;
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    main_.clip.reset();
    main_.position = 0;
    startTime_ = 0;
    shots_.clear();
}

void AudioSource::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Info("AudioSource on '", name(), "': PlayOneShot ignored, the source is not active and enabled");
        return;
    }
    EnsureRegistered();
    // New shots go on the back, so the front one is the oldest.
    if (shots_.size() >= static_cast<size_t>(kMaxOneShots)) shots_.erase(shots_.begin());
    float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    shots_.push_back(Voice{NextVoiceId(), std::move(oneShot), 0, scale, BasePitch(), false});
}

float AudioSource::FadeInGain() const {
    if (!(fadeInSeconds > 0)) return 1;
    return math::Clamp01(main_.sounded / fadeInSeconds);
}

bool AudioSource::isPlaying() const {
    return state_ == State::Playing && main_.clip == clip;
}

bool AudioSource::isPaused() const {
    return state_ == State::Paused && main_.clip == clip;
}

float AudioSource::time() const {
    return MainCurrent() ? main_.position : startTime_;
}

void AudioSource::SetTime(float seconds) {
    float length = clip ? clip->length() : 0.0f;
    float t = std::isfinite(seconds) ? math::Clamp(seconds, 0.0f, length) : 0.0f;
    if (MainCurrent()) {
        main_.position = t;
        // Tells the backend of the jump; the next mix clears it once the voice is queued.
        main_.seek = true;
    } else {
        startTime_ = t;
    }
}

// Within half a sample of the end counts as the end, so summed frame times do not leave a clip
// hanging one frame longer than its length.
bool AudioSource::Finished(const Voice& v) {
    return v.position >= v.clip->length() - 0.5f / static_cast<float>(v.clip->sampleRate());
}

void AudioSource::Advance(float dt) {
    // Comes before the pause check so that a clip swapped during a pause is dropped too.
    if (state_ != State::Stopped && main_.clip != clip) {
        state_ = State::Stopped;
        main_.clip.reset();
        main_.position = 0;
    }
    if (state_ == State::Paused) return;
    if (state_ == State::Playing) {
        const float length = main_.clip->length();
        main_.position += dt * main_.mixPitch;
        main_.sounded += dt;
        if (Finished(main_)) {
            // An empty clip has length 0 and ends even when looping, as fmod by zero gives NaN.
            if (loop && length > 0) {
                // Keeps the overshoot: 2.03 s into a 2 s loop becomes 0.03 s.
                main_.position = std::fmod(main_.position, length);
            } else {
                state_ = State::Stopped;
                main_.clip.reset();
                main_.position = 0;
            }
        }
    }
    // One-shots also run on while the main clip is stopped.
    for (Voice& shot : shots_) shot.position += dt * shot.mixPitch;
    std::erase_if(shots_, Finished);
}

}  // namespace eng
