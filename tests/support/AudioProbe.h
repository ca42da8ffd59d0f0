#pragma once
// Test helpers for sound: signal measurements on rendered samples, a capture that runs an engine
// frame by frame while rendering the matching stretch of audio, and a ready-made rig.
//
//   test::LoopbackRig rig;                       // engine + loopback AudioSystem + listener at origin
//   auto& src = rig.AddSource("engine", clip);   // 2D source, looping off by default
//   src.Play();
//   auto out = rig.Run(0.5);                     // 0.5 s of frames; interleaved stereo samples
//   float hz = test::DominantFrequency(test::Channel(out, 0), rig.sampleRate());
#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace test {

// One channel of interleaved stereo.
inline std::vector<float> Channel(std::span<const float> stereo, int channel) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + static_cast<size_t>(channel)];
    return out;
}

inline float Peak(std::span<const float> s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
}

inline float Rms(std::span<const float> s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return static_cast<float>(std::sqrt(sum / double(s.size())));
}

// Largest jump between neighbouring samples (clicks show up here).
inline float MaxStep(std::span<const float> s) {
    float m = 0;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

// The strongest frequency in Hz between minHz and maxHz: a Hann-windowed FFT of the first
// power-of-two stretch (at most 32768 samples), refined by parabolic interpolation of the peak.
// Works on harmonic-rich sounds too, as long as one partial dominates; ratios between two
// renders of the same clip (pitch up, pitch down) are reliable either way.
inline float DominantFrequency(std::span<const float> samples, int sampleRate, float minHz = 20.0f,
                               float maxHz = 8000.0f) {
    size_t n = 1;
    while (n * 2 <= samples.size() && n * 2 <= 32768) n *= 2;
    if (n < 64) return 0;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) {
        double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
        a[i] = samples[i] * w;
    }
    // Iterative radix-2 FFT.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> wl = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
    const double binHz = double(sampleRate) / double(n);
    size_t lo = std::max<size_t>(1, size_t(minHz / binHz));
    size_t hi = std::min(n / 2 - 1, size_t(maxHz / binHz) + 1);
    size_t best = lo;
    for (size_t k = lo; k <= hi; ++k)
        if (std::abs(a[k]) > std::abs(a[best])) best = k;
    double m0 = std::log(std::abs(a[best - 1]) + 1e-12), m1 = std::log(std::abs(a[best]) + 1e-12),
           m2 = std::log(std::abs(a[best + 1]) + 1e-12);
    double denom = m0 - 2 * m1 + m2;
    double shift = denom != 0 ? 0.5 * (m0 - m2) / denom : 0;
    return static_cast<float>((double(best) + shift) * binHz);
}

// Amplitude of the partial at `hz` (a single Hann-windowed DFT bin): about A for a sine of amplitude
// A, up to 15% less when `hz` falls between bins. For "is this tone there" checks.
inline float ToneAmplitude(std::span<const float> samples, int sampleRate, float hz) {
    const size_t n = samples.size();
    if (n < 2) return 0;
    std::complex<double> sum = 0;
    const double w = 2 * M_PI * hz / sampleRate;
    for (size_t i = 0; i < n; ++i) {
        double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
        sum += samples[i] * hann * std::polar(1.0, -w * double(i));
    }
    return static_cast<float>(4.0 * std::abs(sum) / double(n));
}

inline eng::AudioClipPtr SineClip(float hz, float seconds, float amplitude = 0.5f, int sampleRate = 48000) {
    std::vector<float> s(static_cast<size_t>(seconds * float(sampleRate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0f * float(M_PI) * hz * float(i) / float(sampleRate));
    return eng::AudioClip::Create("sine", std::move(s), sampleRate);
}

// Runs an engine frame by frame and renders, before each frame, the audio heard since the last one
// (loopback AudioSystem only; other backends give no samples). Use it on any engine, for example a
// race scene with a kart:
//
//   test::LoopbackCapture capture(engine);
//   auto out = capture.Run(1.0);   // 1 s of frames, interleaved stereo
class LoopbackCapture {
public:
    explicit LoopbackCapture(eng::Engine& engine, float frameTime = 1.0f / 60)
        : engine_(engine), frameTime_(frameTime) {}

    // Runs whole frames for `seconds`; `eachFrame` runs before every frame (move things, change pitch).
    template <class F>
    std::vector<float> Run(double seconds, F&& eachFrame) {
        eng::AudioSystem& audio = engine_.Service<eng::AudioSystem>();
        std::vector<float> out;
        const int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-6));
        for (int i = 0; i < frames; ++i) {
            eachFrame();
            // The fraction of a sample is carried so the total stays exact.
            samplesOwed_ += double(frameTime_) * audio.sampleRate();
            int n = static_cast<int>(samplesOwed_);
            samplesOwed_ -= n;
            std::vector<float> block = audio.RenderSamples(n);
            out.insert(out.end(), block.begin(), block.end());
            engine_.Frame(frameTime_);
        }
        return out;
    }
    std::vector<float> Run(double seconds) {
        return Run(seconds, [] {});
    }

private:
    eng::Engine& engine_;
    float frameTime_;
    double samplesOwed_ = 0;
};

// An engine with an AudioSystem (loopback by default) and an AudioListener at the origin facing +z.
class LoopbackRig {
public:
    explicit LoopbackRig(eng::AudioSettings settings, float frameTime = 1.0f / 60)
        : audio_(&eng::AudioSystem::Install(engine_, settings)),
          listener_(&engine_.CreateObject("listener").AddComponent<eng::AudioListener>()),
          capture_(engine_, frameTime) {}
    explicit LoopbackRig(eng::AudioBackendKind backend = eng::AudioBackendKind::Loopback,
                         float frameTime = 1.0f / 60)
        : LoopbackRig(eng::AudioSettings{.backend = backend}, frameTime) {}

    eng::Engine& engine() { return engine_; }
    eng::AudioSystem& audio() { return *audio_; }
    eng::AudioListener& listener() { return *listener_; }
    int sampleRate() const { return audio_->sampleRate(); }

    // A source that does not play on its own.
    eng::AudioSource& AddSource(const std::string& name, eng::AudioClipPtr clip, bool loop = false) {
        auto& s = engine_.CreateObject(name).AddComponent<eng::AudioSource>();
        s.playOnAwake = false;
        s.clip = std::move(clip);
        s.loop = loop;
        return s;
    }
    // A looping, fully 3D source at `position`.
    eng::AudioSource& AddSource3D(const std::string& name, eng::AudioClipPtr clip,
                                  const eng::Vec3& position) {
        auto& s = AddSource(name, std::move(clip), true);
        s.spatialBlend = 1;
        s.transform().SetPosition(position);
        return s;
    }

    template <class F>
    std::vector<float> Run(double seconds, F&& eachFrame) {
        return capture_.Run(seconds, std::forward<F>(eachFrame));
    }
    std::vector<float> Run(double seconds) { return capture_.Run(seconds); }

private:
    eng::Engine engine_;
    eng::AudioSystem* audio_;
    eng::AudioListener* listener_;
    LoopbackCapture capture_;
};

}  // namespace test
