// The OpenAL backend, for a real output device or a loopback device that renders into memory.
//
// Every source is listener-relative with distance attenuation and Doppler switched off in OpenAL:
// the audio system has already folded them into each voice's gain, pitch and direction, so the
// null backend reports the same playback as this one.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace eng {

namespace {

std::string Hex(int code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04x", code);
    return buf;
}

class OpenALBackend final : public AudioBackend {
public:
    ~OpenALBackend() override;
    // Null with `error` set when the device or context cannot be made.
    static std::unique_ptr<OpenALBackend> Open(AudioBackendKind kind, const AudioSettings& settings,
                                               std::string& error);

    AudioBackendKind kind() const override { return kind_; }
    void Submit(std::span<const VoiceMix> voices) override;
    bool Render(float* out, int frames) override;
    int sampleRate() const override { return sampleRate_; }

private:
    struct Slot {
        ALuint source = 0;
        uint64_t seen = 0;  // submission that last contained this voice
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    OpenALBackend() = default;
    void MakeCurrent() const;
    ALuint BufferFor(const AudioClipPtr& clip);
    void Start(const VoiceMix& v);
    void Update(ALuint source, const VoiceMix& v);
    static void Apply(ALuint source, const VoiceMix& v);
    static float Offset(const VoiceMix& v);

    AudioBackendKind kind_ = AudioBackendKind::Device;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples_ = nullptr;
    int sampleRate_ = 0;
    bool floatBuffers_ = false;
    std::vector<ALuint> free_;
    std::unordered_map<uint64_t, Slot> slots_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    uint64_t submission_ = 0;
};

std::unique_ptr<OpenALBackend> OpenALBackend::Open(AudioBackendKind kind, const AudioSettings& settings,
                                                   std::string& error) {
    std::unique_ptr<OpenALBackend> b(new OpenALBackend);
    b->kind_ = kind;
    std::vector<ALCint> attributes;
    if (kind == AudioBackendKind::Loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            error = "ALC_SOFT_loopback is not supported";
            return nullptr;
        }
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        b->renderSamples_ =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !supported || !b->renderSamples_) {
            error = "ALC_SOFT_loopback functions are missing";
            return nullptr;
        }
        b->device_ = open(nullptr);
        if (!b->device_) {
            error = "alcLoopbackOpenDeviceSOFT failed";
            return nullptr;
        }
        b->sampleRate_ = settings.loopbackSampleRate;
        if (!supported(b->device_, b->sampleRate_, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            error =
                "loopback format stereo float at " + std::to_string(b->sampleRate_) + " Hz is not supported";
            return nullptr;
        }
        // No HRTF: tests read plain stereo panning.
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      b->sampleRate_,
                      ALC_HRTF_SOFT,
                      ALC_FALSE};
    } else {
        b->device_ = alcOpenDevice(nullptr);
        if (!b->device_) {
            error = "alcOpenDevice(default) failed";
            return nullptr;
        }
    }
    // Many sources can add up past full scale (a crash over engines and music): OpenAL Soft's
    // look-ahead limiter on the output holds the sum under it, on float output as well, where it
    // is otherwise off. The mix leaves headroom, so it acts only on rare pile-ups.
    if (alcIsExtensionPresent(b->device_, "ALC_SOFT_output_limiter"))
        attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
    attributes.push_back(0);
    b->context_ = alcCreateContext(b->device_, attributes.data());
    if (!b->context_) {
        error = "alcCreateContext failed (" + Hex(alcGetError(b->device_)) + ")";
        return nullptr;
    }
    b->MakeCurrent();
    if (kind == AudioBackendKind::Device) {
        ALCint rate = 0;
        alcGetIntegerv(b->device_, ALC_FREQUENCY, 1, &rate);
        b->sampleRate_ = rate;
    }
    // The browser's OpenAL answers only to the lower-case name (and OpenAL Soft to either).
    b->floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") || alIsExtensionPresent("AL_EXT_float32");
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alGetError();
    for (int i = 0; i < settings.maxVoices; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        b->free_.push_back(source);
    }
    if (b->free_.empty()) {
        error = "no OpenAL sources could be created";
        return nullptr;
    }
    return b;
}

OpenALBackend::~OpenALBackend() {
    if (context_) {
        MakeCurrent();
        for (auto& [id, slot] : slots_) free_.push_back(slot.source);
        for (ALuint s : free_) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
        }
        if (!free_.empty()) alDeleteSources(static_cast<ALsizei>(free_.size()), free_.data());
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

// Several engines (tests) may hold backends at once; OpenAL's current context is process-wide.
void OpenALBackend::MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

ALuint OpenALBackend::BufferFor(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (!it->second.clip.expired()) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer);  // a new clip at a freed clip's address
        buffers_.erase(it);
    }
    if (clip->sampleCount() == 0) return 0;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    std::span<const float> samples = clip->samples();
    if (floatBuffers_) {
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, samples.data(),
                     static_cast<ALsizei>(samples.size_bytes()), clip->sampleRate());
    } else {
        std::vector<int16_t> pcm(samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                     clip->sampleRate());
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

float OpenALBackend::Offset(const VoiceMix& v) {
    const AudioClip& clip = **v.clip;
    float last = static_cast<float>(clip.sampleCount() - 1) / static_cast<float>(clip.sampleRate());
    return std::clamp(v.position, 0.0f, std::max(last, 0.0f));
}

void OpenALBackend::Apply(ALuint source, const VoiceMix& v) {
    alSourcef(source, AL_GAIN, std::max(v.gain, 0.0f));
    alSourcef(source, AL_PITCH, std::max(v.pitch, 1e-3f));
    alSourcei(source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    // OpenAL looks down -z; ours is +z.
    alSource3f(source, AL_POSITION, v.direction.x, v.direction.y, -v.direction.z);
}

void OpenALBackend::Start(const VoiceMix& v) {
    if (free_.empty()) return;  // out of voices: this one stays silent
    ALuint buffer = BufferFor(*v.clip);
    if (!buffer) return;
    ALuint source = free_.back();
    free_.pop_back();
    // A source given back stopped stays stopped: rewound, one started held (under a pause) plays
    // when Update lets it go, as a fresh one does.
    alSourceRewind(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(source, v);
    alSourcef(source, AL_SEC_OFFSET, Offset(v));
    if (!v.paused) alSourcePlay(source);
    slots_[v.id] = Slot{source, submission_};
}

void OpenALBackend::Update(ALuint source, const VoiceMix& v) {
    Apply(source, v);
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (v.seek) {
        alSourcef(source, AL_SEC_OFFSET, Offset(v));
        if (state == AL_STOPPED && !v.paused) alSourcePlay(source);
    }
    if (v.paused && state == AL_PLAYING) {
        alSourcePause(source);
    } else if (!v.paused && (state == AL_PAUSED || state == AL_INITIAL)) {
        alSourcePlay(source);
    }
}

void OpenALBackend::Submit(std::span<const VoiceMix> voices) {
    MakeCurrent();
    ++submission_;
    // Free the voices that are gone first, so their sources and buffers can be reused below.
    for (const VoiceMix& v : voices)
        if (auto it = slots_.find(v.id); it != slots_.end()) it->second.seen = submission_;
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->second.seen == submission_) {
            ++it;
            continue;
        }
        alSourceStop(it->second.source);
        alSourcei(it->second.source, AL_BUFFER, 0);
        free_.push_back(it->second.source);
        it = slots_.erase(it);
    }
    std::erase_if(buffers_, [](auto& entry) {
        if (!entry.second.clip.expired()) return false;
        alDeleteBuffers(1, &entry.second.buffer);
        return true;
    });
    for (const VoiceMix& v : voices) {
        if (auto it = slots_.find(v.id); it != slots_.end()) {
            Update(it->second.source, v);
        } else {
            Start(v);
        }
    }
}

bool OpenALBackend::Render(float* out, int frames) {
    if (kind_ != AudioBackendKind::Loopback || frames <= 0) return false;
    MakeCurrent();
    renderSamples_(device_, out, frames);
    return true;
}

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenALBackend(AudioBackendKind kind, const AudioSettings& settings,
                                                  std::string& error) {
    return OpenALBackend::Open(kind, settings, error);
}

}  // namespace eng
