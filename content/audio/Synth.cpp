/*
 * Implements the signal building blocks that sound generators call sample by sample, and the
 * passes they run over a finished buffer. Oscillators and the filter carry their state from call
 * to call, so one instance serves one continuous voice. The buffer passes work in place, and
 * MakeClip turns the result into a clip at kRate.
 */
#include "content/audio/Synth.h"

#include <algorithm>
#include <array>

#include "platform/audio/Loudness.h"

namespace content::synth {

namespace {

constexpr int kTableSize = 4096;

// The extra last entry gives the interpolation in Sine a right-hand neighbour for cell 4095.
const std::array<float, kTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[i] = std::sin(kTwoPi * static_cast<float>(i) / kTableSize);
        return t;
    }();
    return table;
}

// PolyBLEP residual: smooths the jump of a saw or square over one sample either side of it.
float PolyBlep(float t, float dt) {
    // `t` is the phase and `dt` the phase step per sample. The residual runs from 0 up to 1 just
    // before the wrap, then from -1 back to 0, so a saw passes through 0 at its jump instead of
    // leaping from 1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

}  // namespace

float Sine(float phase) {
    const auto& table = SineTable();
    float p = (phase - std::floor(phase)) * kTableSize;
    int i = static_cast<int>(p);
    float frac = p - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

float Osc::Advance(float hz) {
    float dt = hz / kRate;
    phase += dt;
    // floor rather than a plain 1 also handles a step of more than one cycle.
    if (phase >= 1.0f) phase -= std::floor(phase);
    return dt;
}

float Osc::Sin(float hz) {
    float out = Sine(phase);
    Advance(hz);
    return out;
}

float Osc::Saw(float hz) {
    float dt = hz / kRate;
    float out = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
    Advance(hz);
    return out;
}

float Osc::Square(float hz, float pulseWidth) {
    float dt = hz / kRate;
    float out = phase < pulseWidth ? 1.0f : -1.0f;
    out += PolyBlep(phase, dt);
    // Moves the falling edge to phase 0, where PolyBlep expects a jump: at phase 0.3 with width
    // 0.3, `shifted` wraps to 0.
    float shifted = phase + (1.0f - pulseWidth);
    out -= PolyBlep(shifted - std::floor(shifted), dt);
    Advance(hz);
    return out;
}

float Osc::Triangle(float hz) {
    float out = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    Advance(hz);
    return out;
}

void Svf::Set(float cutoffHz, float q) {
    // Chamberlin's form is stable while f stays below about 1.
    f_ = std::min(2.0f * Sine(std::min(cutoffHz, 0.2f * kRate) / (2.0f * kRate)), 1.0f);
    damp_ = 1.0f / std::max(q, 0.5f);
}

void Svf::Step(float x) {
    // The order matters: `high` needs the new low_ and the old band_, and the stability limit on
    // f_ holds for this scheme.
    low_ += f_ * band_;
    float high = x - low_ - damp_ * band_;
    band_ += f_ * high;
}

void Normalize(Buffer& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    float k = peak / m;
    for (float& v : b) v *= k;
}

void RemoveOffset(Buffer& b) {
    const size_t n = b.size();
    // With one or two samples the arch has no area to divide by.
    if (n < 3) return;
    const float span = static_cast<float>(n - 1);
    auto arch = [span](size_t i) { return Sine(0.5f * static_cast<float>(i) / span); };
    double sum = 0, archSum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += b[i];
        archSum += arch(i);
    }
    const auto scale = static_cast<float>(sum / archSum);
    for (size_t i = 0; i < n; ++i) b[i] -= scale * arch(i);
}

void NormalizeLoudness(Buffer& b) {
    RemoveOffset(b);
    const eng::audio::Level level = eng::audio::Measure(b, kRate);
    if (level.peakDb <= eng::audio::kSilenceDb) return;
    // The smaller gain wins: at -30 dB loudness and a -6 dB peak, the target asks for +12 dB but
    // the ceiling allows +3.
    const float db = std::min(kTargetLoudnessDb - level.loudnessDb, kPeakCeilingDb - level.peakDb);
    const float k = eng::audio::DbToGain(db);
    for (float& v : b) v *= k;
}

void FadeEdges(Buffer& b, float inSeconds, float outSeconds) {
    const int n = static_cast<int>(b.size());
    const int in = std::min(Samples(inSeconds), n), out = std::min(Samples(outSeconds), n);
    for (int i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (int i = 0; i < out; ++i) b[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void CrossfadeLoop(Buffer& b, int loopLength) {
    const int fade = static_cast<int>(b.size()) - loopLength;
    for (int i = 0; i < fade; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(fade);
        // At i = 0 the sample is b[loopLength] alone, the one that followed the loop's last
        // sample; the weight then shifts to the original start.
        b[i] = b[i] * w + b[loopLength + i] * (1.0f - w);
    }
    b.resize(loopLength);
}

void AddWrapped(Buffer& mix, const Buffer& note, int start, float gain) {
    const size_t n = mix.size();
    // `mix` must not be empty and `start` not negative. In a mix of 10, a note of 4 samples at 8
    // lands on 8, 9, 0, 1.
    size_t at = static_cast<size_t>(start) % n;
    for (float v : note) {
        mix[at] += v * gain;
        if (++at == n) at = 0;
    }
}

eng::AudioClipPtr MakeClip(std::string name, Buffer samples) {
    return eng::AudioClip::Create(std::move(name), std::move(samples), kRate);
}

}  // namespace content::synth
