#pragma once
// Level measures for mixing: peak, RMS, and a loudness close to what a listener hears (K-weighted
// mean square over 400 ms windows, as broadcast meters do). Figures are in dB relative to full
// scale; silence reads kSilenceDb.
//
//   auto m = eng::audio::Measure(clip->samples(), clip->sampleRate());
//   float gain = eng::audio::DbToGain(-18 - m.loudnessDb);
//
//   eng::audio::LoudnessMeter meter(48000, 2);   // streaming, for long sessions
//   meter.Add(block);  ...  meter.Result().clippedSeconds
#include <span>
#include <vector>

namespace eng::audio {

constexpr float kSilenceDb = -120.0f;

float GainToDb(float gain);  // kSilenceDb for 0
float DbToGain(float db);

struct Level {
    float peakDb = kSilenceDb;      // largest |sample|
    float rmsDb = kSilenceDb;       // plain RMS over everything (channels averaged)
    float loudnessDb = kSilenceDb;  // loudest 400 ms window, K-weighted; a 1 kHz sine reads its RMS
    float averageDb = kSilenceDb;   // mean K-weighted power of the windows above a -70 dB gate
    long clipped = 0;               // samples with |s| >= 1 (any channel)
    int clippedSeconds = 0;         // whole seconds of the stretch that hold a clipped sample
    double seconds = 0;
};

// Streaming meter over interleaved samples of `channels` channels; the channels' weighted powers
// add, so a centred source reads as loud as it sounds. A stretch shorter than a window is measured
// as one window over its own length (a short click is not read as quieter for being short).
class LoudnessMeter {
public:
    LoudnessMeter(int sampleRate, int channels);
    void Add(std::span<const float> interleaved);
    Level Result() const;

private:
    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
        double Step(double x);
    };
    struct Block {
        double power = 0;  // weighted, summed over frames and channels
        long frames = 0;
    };
    int rate_, channels_;
    long hop_;
    std::vector<Biquad> shelf_, highPass_;  // one per channel
    std::vector<Block> blocks_;
    double plain_ = 0, peak_ = 0;
    long clipped_ = 0, frames_ = 0, lastClippedSecond_ = -1;
    int clippedSeconds_ = 0;
};

// Mono samples.
Level Measure(std::span<const float> samples, int sampleRate);
// Interleaved stereo.
Level MeasureStereo(std::span<const float> interleaved, int sampleRate);

}  // namespace eng::audio
