#pragma once
// The audio service: tracks every AudioSource and the AudioListener, holds the global pause and the
// master volume, works out gain, direction and Doppler pitch per voice and hands the result to a
// backend (OpenAL device, OpenAL loopback or null).
//
// Per frame: BeginFrame advances playback by the unscaled frame time (so a time scale of 0 does not
// freeze sound; the global pause does); physics steps and LateFrame measure velocities; LateFrame
// submits the mix.
//
//   auto& audio = eng::AudioSystem::Install(engine, {.backend = eng::AudioBackendKind::Null});
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace eng {

class AudioSystem final : public System {
public:
    AudioSystem(Engine& engine, AudioSettings settings = {});
    ~AudioSystem() override;
    // Constructs one and installs it as the engine's AudioSystem service.
    static AudioSystem& Install(Engine& engine, AudioSettings settings = {});

    // The backend in use: Device, Loopback or Null (Auto and a failed Device resolve to one of them).
    AudioBackendKind backendKind() const { return backend_->kind(); }
    const AudioSettings& settings() const { return settings_; }

    // Pauses every source except those with ignoreListenerPause: they fade out over
    // kPauseFadeSeconds of unscaled time, then their positions hold; unpaused, they go on from there
    // and fade back in as long. A cut to silence in one sample is heard as a click.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    static constexpr float kPauseFadeSeconds = 0.08f;
    // 1 while nothing is paused, 0 once the pause holds: the gain on every source that heeds it.
    float pauseGain() const { return pauseGain_; }
    // 0..1, applied on top of every source's volume.
    void SetMasterVolume(float volume) { masterVolume_ = math::Clamp01(volume); }
    float masterVolume() const { return masterVolume_; }
    // 0..1 for one group of sources, on top of the master volume; takes effect at the next mix.
    void SetGroupVolume(AudioGroup group, float volume) {
        groupVolume_[static_cast<size_t>(group)] = math::Clamp01(volume);
    }
    float groupVolume(AudioGroup group) const { return groupVolume_[static_cast<size_t>(group)]; }

    // For measuring a mix by parts: sources the filter rejects are mixed silent (they still play).
    void SetAudibleFilter(std::function<bool(const AudioSource&)> filter) { audible_ = std::move(filter); }

    // The listener in use, or null (then 3D sources are heard from the origin, facing +z).
    AudioListener* listener() const;
    // The gain the master limiter puts on the whole mix now: 1 while the voices' peaks cannot add
    // up past kMixCeiling, less while they could (it drops at once and comes back at 24 dB a
    // second). OpenAL's own output limiter stands behind it for what slips through.
    float headroomGain() const { return headroom_; }
    static constexpr float kMixCeiling = 0.89f;  // -1 dBFS per channel

    // Voices submitted last time (main clips and one-shots that are sounding or held by a pause).
    int voiceCount() const { return static_cast<int>(mix_.size()); }

    // Hands the current state to the backend now, without advancing time. LateFrame does this.
    void Submit();
    // Loopback only: submits, then renders `frames` stereo frames, interleaved (2 floats a frame).
    // Empty for other backends.
    std::vector<float> RenderSamples(int frames);
    // Output rate in Hz (0 for the null backend).
    int sampleRate() const { return backend_->sampleRate(); }

    void Register(AudioSource& source);
    void Register(AudioListener& listener);

    void BeginFrame(Engine& engine) override;
    void PhysicsStep(Engine& engine, float dt) override;
    void LateFrame(Engine& engine) override;

private:
    void Advance(float dt);
    // Submit, with `dt` seconds for the limiter to recover in.
    void SubmitMix(float dt);
    void AddVoice(const AudioSource::Voice& voice, bool loop, float gain, const Vec3& direction, bool paused);

    AudioSettings settings_;
    std::unique_ptr<AudioBackend> backend_;
    uint64_t registryId_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    std::vector<VoiceMix> mix_;
    bool paused_ = false;
    float pauseGain_ = 1;
    bool holding_ = false;  // the pause holds every source that heeds it
    float masterVolume_ = 1;
    float groupVolume_[audio::kAudioGroups] = {1, 1};
    float headroom_ = 1;
    std::function<bool(const AudioSource&)> audible_;
    std::vector<size_t> silenced_;  // voices of this submission that the filter rejected
};

}  // namespace eng
