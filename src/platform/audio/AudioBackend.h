#pragma once
// What the audio system hands to a backend: the voices that should be sounding right now, already
// mixed down to gain, pitch and a direction. Backends only render; playback state, pause, Doppler
// and distance are worked out by the AudioSystem, so the null backend behaves exactly like the others.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace eng {

enum class AudioBackendKind {
    Auto,      // the sound device, or the null backend when there is none
    Device,    // the default OpenAL output device; falls back to null if it cannot be opened
    Loopback,  // OpenAL rendering into memory on demand (tests, offline capture)
    Null,      // no output; playback state is still tracked
};

const char* ToString(AudioBackendKind kind);

struct AudioSettings {
    AudioBackendKind backend = AudioBackendKind::Auto;
    int loopbackSampleRate = 48000;  // Hz; loopback output is interleaved stereo float
    int maxVoices = 64;              // backend voices; voices beyond this are tracked but silent
    float speedOfSound = 343.0f;     // m/s, for Doppler
};

// One sounding voice: a source's main clip or one of its one-shots.
struct VoiceMix {
    uint64_t id = 0;                     // stable while the voice plays; a new Play gets a new id
    const AudioClipPtr* clip = nullptr;  // never null in a submission
    float position = 0;                  // seconds into the clip
    bool seek = false;                   // position jumped since the last submission
    float gain = 1;                      // linear, master volume and distance included
    float pitch = 1;                     // playback rate, Doppler included
    Vec3 direction{0, 0, 1};             // listener space (x right, y up, z forward); zero = centre
    bool loop = false;
    bool paused = false;  // held in place, silent
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual AudioBackendKind kind() const = 0;
    // The complete set of voices; any voice missing from it stops.
    virtual void Submit(std::span<const VoiceMix> voices) = 0;
    // Loopback only: renders `frames` stereo frames into `out` (2 floats per frame). False otherwise.
    virtual bool Render(float* out, int frames) { return false; }
    // Output rate in Hz, 0 when there is no output.
    virtual int sampleRate() const { return 0; }
};

class NullAudioBackend final : public AudioBackend {
public:
    AudioBackendKind kind() const override { return AudioBackendKind::Null; }
    void Submit(std::span<const VoiceMix>) override {}
};

// Opens an OpenAL device (`Device`) or loopback device (`Loopback`). Returns null and sets `error`
// when OpenAL cannot provide it.
std::unique_ptr<AudioBackend> CreateOpenALBackend(AudioBackendKind kind, const AudioSettings& settings,
                                                  std::string& error);

}  // namespace eng
