#pragma once
// Small synthesis kit for the game's sounds: oscillators, filters, envelopes, seeded noise and the
// helpers that make clips loop without a click. Everything runs at one sample rate.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"

namespace content::synth {

constexpr int kRate = 22050;  // Hz; plenty for game effects and cheap to generate
constexpr float kTwoPi = 6.28318530718f;

using Buffer = std::vector<float>;

inline int Samples(float seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// sin(2π·phase) from a table; phase in cycles, any value.
float Sine(float phase);

// Phase-accumulating oscillator. Saw and square are band-limited (PolyBLEP), so high notes do not
// fold back into noise at this low sample rate.
struct Osc {
    float phase = 0;  // cycles, [0, 1)
    float Sin(float hz);
    float Saw(float hz);
    float Square(float hz, float pulseWidth = 0.5f);
    float Triangle(float hz);

private:
    float Advance(float hz);
};

// One-pole low-pass; High() gives the matching high-pass.
struct OnePole {
    explicit OnePole(float cutoffHz = 1000) { SetCutoff(cutoffHz); }
    void SetCutoff(float hz) { a_ = 1.0f - std::exp(-kTwoPi * hz / kRate); }
    float Low(float x) { return z_ += a_ * (x - z_); }
    float High(float x) { return x - Low(x); }

private:
    float a_ = 0, z_ = 0;
};

// State-variable filter (two poles): band-pass for squeals and whooshes, low-pass for rumbles.
struct Svf {
    void Set(float cutoffHz, float q);
    float Band(float x) {
        Step(x);
        return band_;
    }
    float Low(float x) {
        Step(x);
        return low_;
    }

private:
    void Step(float x);
    float f_ = 0.1f, damp_ = 1, low_ = 0, band_ = 0;
};

// Seeded white noise in [-1, 1]; the same seed gives the same sound on every run.
struct Noise {
    explicit Noise(uint64_t seed) : rng_(seed) {}
    float White() { return rng_.Range(-1.0f, 1.0f); }
    float Uniform() { return rng_.Value(); }

private:
    eng::Random rng_;
};

// exp(-t / tau), with t and tau in seconds.
inline float Decay(float t, float tau) {
    return std::exp(-t / tau);
}
// 0 → 1 over `attack` seconds, then exp decay with `tau`.
inline float AttackDecay(float t, float attack, float tau) {
    return t < attack ? t / attack : Decay(t - attack, tau);
}
// AttackDecay by recurrence instead of exp per sample, for the many notes of the music.
struct Envelope {
    Envelope(float attack, float tau)
        : attackStep_(1.0f / std::max(attack * kRate, 1.0f)), decay_(std::exp(-1.0f / (tau * kRate))) {}
    float Next() {
        if (attacking_) {
            level_ += attackStep_;
            if (level_ >= 1.0f) level_ = 1.0f, attacking_ = false;
            return level_;
        }
        return level_ *= decay_;
    }

private:
    float attackStep_, decay_, level_ = 0;
    bool attacking_ = true;
};

// Odd soft clipper close to tanh on [-3, 3] and flat beyond it.
inline float SoftClip(float x) {
    if (x <= -3.0f) return -1.0f;
    if (x >= 3.0f) return 1.0f;
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// Equal-temperament frequency of a MIDI note (69 = A4 = 440 Hz).
inline float NoteHz(float midi) {
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

// Scales so the largest magnitude is `peak`; silence stays silence.
void Normalize(Buffer& b, float peak);
// The one loudness every clip is made at, and the headroom above it: the mix then sets each sound's
// level by its source's volume alone, and several sounds can sum without reaching full scale.
constexpr float kTargetLoudnessDb = -18.0f;  // loudest 400 ms, K-weighted (eng::audio::Measure)
constexpr float kPeakCeilingDb = -3.0f;
// Takes out the mean (an offset wastes headroom and thumps where a clip starts, stops or is
// paused). What is taken is shaped like a sine arch, so a clip's first and last samples stay as
// they are and a loop still runs on into its start.
void RemoveOffset(Buffer& b);
// Takes out the offset, then scales `b` to kTargetLoudnessDb, or less where its peak would pass
// kPeakCeilingDb (sharp clicks and hits reach the ceiling first). Silence stays silence.
void NormalizeLoudness(Buffer& b);
// Short linear fades so a one-shot starts and ends at zero.
void FadeEdges(Buffer& b, float inSeconds, float outSeconds);
// Turns `b` (loopLength + fade samples of continuous sound) into a loop of loopLength samples: the
// extra tail is crossfaded into the start, so the last sample runs on into the first.
void CrossfadeLoop(Buffer& b, int loopLength);
// Adds `note` into `mix` at `start`, wrapping past the end (a ringing note at the end of a loop
// carries on into its start, exactly as it would if the loop played on).
void AddWrapped(Buffer& mix, const Buffer& note, int start, float gain);

eng::AudioClipPtr MakeClip(std::string name, Buffer samples);

}  // namespace content::synth
