/*
 * Measures audio levels in one streaming pass. Add filters each sample and sums weighted power
 * into 100 ms blocks, next to running totals for peak, plain power and clipping. Result joins
 * blocks into overlapping windows and changes no state, so it can be called mid-stream. The
 * filters remember earlier samples, so an unrelated stretch needs its own meter.
 */
#include "platform/audio/Loudness.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {

namespace {

constexpr int kBlocksPerWindow = 4;  // 100 ms blocks, 400 ms windows
constexpr double kGateDb = -70;
// A 1 kHz sine reads its RMS level once the weighting filter's gain there is taken out.
constexpr double kWeightingOffsetDb = -0.691;

double PowerToDb(double power) {
    // Zero never reaches log10, and tiny powers stop at the floor: 0.25 gives about -6 dB, 1e-13
    // gives -120 rather than -130.
    return power > 0 ? std::max(10.0 * std::log10(power), double(kSilenceDb)) : double(kSilenceDb);
}

}  // namespace

float GainToDb(float gain) {
    return static_cast<float>(PowerToDb(double(gain) * gain));
}

float DbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

double LoudnessMeter::Biquad::Step(double x) {
    const double y = b0 * x + z1;
    // The order matters: z1 needs the old z2, and y the old z1.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

LoudnessMeter::LoudnessMeter(int sampleRate, int channels)
    : rate_(std::max(sampleRate, 1)), channels_(std::max(channels, 1)), hop_(std::max(rate_ / 10, 1)) {
    // K-weighting at any rate: a shelf of about +4 dB above 1.5 kHz (the head's effect) and a
    // high-pass near 38 Hz (the ear cares little for rumble).
    const double pi = 3.14159265358979323846;
    Biquad shelf, highPass;
    // k is the corner frequency warped for the bilinear transform, hence its dependence on rate_.
    // Dividing by a0 lets Step leave that coefficient out.
    double k = std::tan(pi * 1681.974450955533 / rate_), q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2 * (k * k - 1) / a0;
    shelf.a2 = (1 - k / q + k * k) / a0;
    k = std::tan(pi * 38.13547087602444 / rate_), q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    // With b0 left at 1 these sum to zero, which removes any constant offset.
    highPass.b1 = -2, highPass.b2 = 1;
    highPass.a1 = 2 * (k * k - 1) / a0;
    highPass.a2 = (1 - k / q + k * k) / a0;
    shelf_.assign(static_cast<size_t>(channels_), shelf);
    highPass_.assign(static_cast<size_t>(channels_), highPass);
}

void LoudnessMeter::Add(std::span<const float> s) {
    const size_t ch = static_cast<size_t>(channels_);
    // A trailing partial frame is dropped, not carried over: five stereo samples count as two
    // frames. Each call must therefore pass whole frames.
    for (size_t f = 0; f + ch <= s.size(); f += ch) {
        // Opened only when a frame arrives, so no block is empty and Result never divides by zero
        // frames.
        if (blocks_.empty() || blocks_.back().frames == hop_) blocks_.push_back({});
        Block& block = blocks_.back();
        bool clippedHere = false;
        for (size_t c = 0; c < ch; ++c) {
            const double v = s[f + c];
            const double a = std::fabs(v);
            peak_ = std::max(peak_, a);
            if (a >= 1.0) ++clipped_, clippedHere = true;
            plain_ += v * v;
            const double w = highPass_[c].Step(shelf_[c].Step(v));
            block.power += w * w;
        }
        // Frames only move forward, so comparing with the last clipped second is enough to count
        // each once. Starting at -1 lets second 0 count.
        if (clippedHere && frames_ / rate_ != lastClippedSecond_) {
            lastClippedSecond_ = frames_ / rate_;
            ++clippedSeconds_;
        }
        ++block.frames;
        ++frames_;
    }
}

Level LoudnessMeter::Result() const {
    Level out;
    out.seconds = double(frames_) / rate_;
    out.clipped = clipped_;
    out.clippedSeconds = clippedSeconds_;
    if (frames_ == 0) return out;
    out.peakDb = static_cast<float>(PowerToDb(peak_ * peak_));
    out.rmsDb = static_cast<float>(PowerToDb(plain_ / double(frames_ * channels_)));
    double loudest = 0, gatedSum = 0;
    int gated = 0;
    const size_t n = blocks_.size(), per = kBlocksPerWindow;
    // Windows start one block apart: ten blocks give seven windows, three blocks give a single
    // shorter one.
    for (size_t start = 0; start + std::min(per, n) <= n; ++start) {
        double power = 0;
        long frames = 0;
        for (size_t b = start; b < start + std::min(per, n); ++b)
            power += blocks_[b].power, frames += blocks_[b].frames;
        power /= double(frames);
        loudest = std::max(loudest, power);
        if (PowerToDb(power) + kWeightingOffsetDb > kGateDb) gatedSum += power, ++gated;
    }
    auto db = [](double power) {
        return power > 0 ? static_cast<float>(PowerToDb(power) + kWeightingOffsetDb) : kSilenceDb;
    };
    out.loudnessDb = db(loudest);
    // Averages power, not decibels: 0.1 and 0.001 average 0.0505, about -13 dB before the offset,
    // not -20.
    out.averageDb = gated ? db(gatedSum / gated) : kSilenceDb;
    return out;
}

Level Measure(std::span<const float> samples, int sampleRate) {
    LoudnessMeter m(sampleRate, 1);
    m.Add(samples);
    return m.Result();
}

Level MeasureStereo(std::span<const float> interleaved, int sampleRate) {
    LoudnessMeter m(sampleRate, 2);
    m.Add(interleaved);
    return m.Result();
}

}  // namespace eng::audio
