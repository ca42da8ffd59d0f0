#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/AudioMix.h"
#include "platform/audio/Loudness.h"
#include "platform/core/SceneObject.h"

namespace eng {

namespace {

uint64_t NextRegistryId() {
    // The first id is 1, so the default registry_ of 0 means that no system tracks the object.
    static std::atomic<uint64_t> next{0};
    return ++next;
}

std::unique_ptr<AudioBackend> OpenBackend(const AudioSettings& settings) {
    if (settings.backend == AudioBackendKind::Null) return std::make_unique<NullAudioBackend>();
    // Auto and Device both try the sound device and differ only in the log level on failure. Each
    // path returns a backend, so backend_ is not null.
    const AudioBackendKind wanted = settings.backend == AudioBackendKind::Loopback
                                        ? AudioBackendKind::Loopback
                                        : AudioBackendKind::Device;
    std::string error;
    if (auto backend = CreateOpenALBackend(wanted, settings, error)) return backend;
    // No sound card is an ordinary situation (servers, CI): the game runs on, silently.
    const LogLevel level = settings.backend == AudioBackendKind::Auto ? LogLevel::Info : LogLevel::Warning;
    Log::At(level, "audio: ", ToString(wanted), " unavailable (", error, "); sound is off");
    return std::make_unique<NullAudioBackend>();
}

}  // namespace

const char* ToString(AudioBackendKind kind) {
    switch (kind) {
        case AudioBackendKind::Auto:
            return "auto";
        case AudioBackendKind::Device:
            return "sound device";
        case AudioBackendKind::Loopback:
            return "loopback device";
        case AudioBackendKind::Null:
            return "null";
    }
    return "?";
}

AudioSystem::AudioSystem(Engine& engine, AudioSettings settings)
    : settings_(settings), backend_(OpenBackend(settings)), registryId_(NextRegistryId()) {
    // A system installed after the scene was built (or replacing another) adopts what is there.
    for (AudioSource* s : engine.FindObjectsOfType<AudioSource>(true)) Register(*s);
    for (AudioListener* l : engine.FindObjectsOfType<AudioListener>(true)) Register(*l);
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Install(Engine& engine, AudioSettings settings) {
    return engine.Install(std::make_unique<AudioSystem>(engine, settings));
}

void AudioSystem::Register(AudioSource& source) {
    // The stamp spares a search of the list and keeps a source from being advanced and mixed
    // twice. A stamp from a replaced system does not match, so the new system adopts the source.
    if (source.registry_ == registryId_) return;
    source.registry_ = registryId_;
    sources_.emplace_back(&source);
}

void AudioSystem::Register(AudioListener& listener) {
    if (listener.registry_ == registryId_) return;
    listener.registry_ = registryId_;
    listeners_.emplace_back(&listener);
}

AudioListener* AudioSystem::listener() const {
    // The earliest registered listener that is active and enabled wins; disabling it hands over to
    // the next.
    for (const Ref<AudioListener>& l : listeners_)
        if (AudioListener* p = l.get(); p && p->isActiveAndEnabled()) return p;
    return nullptr;
}

void AudioSystem::BeginFrame(Engine& engine) {
    Advance(engine.time().unscaledFrameTime());
}

void AudioSystem::Advance(float dt) {
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    // Sources go on sounding while they fade out, so the fade is of the sound, not of a held
    // sample; they are held only after a whole frame at no gain (the mixer eases each change of
    // gain over the next stretch it renders, and holding a voice would cut that short). Let go,
    // they sound at no gain for a frame first, for the same reason.
    const float fade = dt / kPauseFadeSeconds;
    if (paused_) {
        holding_ = pauseGain_ <= 0;
        pauseGain_ = std::max(pauseGain_ - fade, 0.0f);
    } else if (holding_) {
        holding_ = false;
    } else {
        pauseGain_ = std::min(pauseGain_ + fade, 1.0f);
    }
    for (const Ref<AudioSource>& ref : sources_) {
        AudioSource& s = *ref.get();
        if (holding_ && !s.ignoreListenerPause) continue;
        s.Advance(dt);
    }
}

void AudioSystem::PhysicsStep(Engine&, float dt) {
    // Each tracker is sampled either here or in LateFrame, at the rate its object moves. A body
    // moving 0.2 m per 0.02 s step does 10 m/s; sampled on 0.01 s frames it would read 20, then 0.
    for (const Ref<AudioSource>& ref : sources_)
        if (AudioSource* s = ref.get(); s && s->updateVelocityInPhysicsStep && s->isActiveAndEnabled())
            s->velocity_.Sample(s->transform().position(), dt);
    if (AudioListener* l = listener(); l && l->updateVelocityInPhysicsStep)
        l->velocity_.Sample(l->transform().position(), dt);
}

void AudioSystem::LateFrame(Engine& engine) {
    const float dt = engine.time().unscaledFrameTime();
    for (const Ref<AudioSource>& ref : sources_)
        if (AudioSource* s = ref.get(); s && !s->updateVelocityInPhysicsStep && s->isActiveAndEnabled())
            s->velocity_.Sample(s->transform().position(), dt);
    if (AudioListener* l = listener(); l && !l->updateVelocityInPhysicsStep)
        l->velocity_.Sample(l->transform().position(), dt);
    // Comes after the sampling so that Doppler uses this frame's velocities.
    SubmitMix(dt);
}

void AudioSystem::Submit() {
    // With dt 0 the limiter can turn the mix down but not recover, so extra calls do not speed up
    // its return.
    SubmitMix(0);
}

void AudioSystem::SubmitMix(float dt) {
    audio::ListenerPose ears;
    if (const AudioListener* l = listener()) {
        ears.position = l->transform().position();
        ears.rotation = l->transform().rotation();
        ears.velocity = l->velocity();
    }
    mix_.clear();
    for (const Ref<AudioSource>& ref : sources_) {
        AudioSource* s = ref.get();
        if (!s) continue;
        const bool main = s->MainCurrent();
        if (!main && s->shots_.empty()) continue;

        audio::Spatial spatial;
        if (s->spatialBlend > 0) {
            audio::SourcePose pose{s->transform().position(), s->velocity(),  s->spatialBlend,
                                   s->dopplerLevel,           s->minDistance, s->maxDistance};
            spatial = audio::Spatialize(ears, pose, settings_.speedOfSound);
        }
        // A NaN from game code (a volume, a position) silences that source instead of the mixer.
        float pitch = s->BasePitch() * spatial.dopplerPitch;
        float gain = math::Clamp01(s->volume) * masterVolume_ * groupVolume(s->group) * spatial.gain *
                     (s->ignoreListenerPause ? 1.0f : pauseGain_);
        if (!std::isfinite(pitch)) pitch = s->BasePitch();
        if (!std::isfinite(gain) || !math::IsFinite(spatial.direction)) {
            gain = 0;
            spatial.direction = math::kForward;
        }
        const bool held = s->state_ == AudioSource::State::Paused || (holding_ && !s->ignoreListenerPause);

        s->mixedGain_ = main ? gain : 0.0f;
        const size_t first = mix_.size();
        if (main) {
            s->main_.mixPitch = pitch;
            AddVoice(s->main_, s->loop, gain * s->FadeInGain(), spatial.direction, held);
            s->main_.seek = false;
        }
        for (AudioSource::Voice& shot : s->shots_) {
            shot.mixPitch = pitch;
            AddVoice(shot, false, gain * shot.volumeScale, spatial.direction, held);
        }
        // Measuring one part: the rest still counts for the limiter below, as in the whole mix.
        if (audible_ && !audible_(*s))
            for (size_t i = first; i < mix_.size(); ++i) silenced_.push_back(i);
    }
    // The master limiter works on gains: where the peaks of what plays could add up past the
    // ceiling, everything is turned down together at once, and eases back up afterwards.
    constexpr float kRecoveryDbPerSecond = 24;
    const float target = audio::HeadroomGain(mix_, kMixCeiling, settings_.maxVoices);
    if (target < headroom_ || !std::isfinite(headroom_)) {
        headroom_ = target;
    } else if (dt > 0) {
        headroom_ = std::min(target, headroom_ * audio::DbToGain(kRecoveryDbPerSecond * dt));
    }
    if (headroom_ < 1)
        for (VoiceMix& v : mix_) v.gain *= headroom_;
    for (size_t i : silenced_) mix_[i].gain = 0;
    silenced_.clear();
    backend_->Submit(mix_);
}

void AudioSystem::AddVoice(const AudioSource::Voice& voice, bool loop, float gain, const Vec3& direction,
                           bool paused) {
    VoiceMix v;
    v.id = voice.id;
    // Points into the source's own Voice, so it is good only until shots_ changes; after the
    // submission only the size of mix_ is read.
    v.clip = &voice.clip;
    v.position = voice.position;
    v.seek = voice.seek;
    v.gain = gain;
    v.pitch = voice.mixPitch;
    v.direction = direction;
    v.loop = loop;
    v.paused = paused;
    mix_.push_back(v);
}

std::vector<float> AudioSystem::RenderSamples(int frames) {
    // Rendering does not move the sources' own positions, which only Advance does, so callers step
    // the engine between renders to keep the two together.
    Submit();
    if (frames <= 0) return {};
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    if (!backend_->Render(out.data(), frames)) return {};
    return out;
}

}  // namespace eng
