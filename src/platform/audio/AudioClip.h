#pragma once
// Sound clips: immutable mono sample data shared by every source that plays it.
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kMinSampleRate = 1000;    // Hz
    static constexpr int kMaxSampleRate = 192000;  // Hz

    // Samples are mono, nominally in [-1, 1]. Throws std::invalid_argument naming the clip, the field
    // and the value for a sample rate out of range or a non-finite sample.
    static AudioClipPtr Create(std::string name, std::vector<float> samples, int sampleRate);

    // Reads a RIFF/WAVE file: PCM 8, 16, 24 or 32 bit or IEEE float 32 bit, any channel count (mixed
    // down to mono). Throws std::runtime_error as "path: field: what is wrong".
    static AudioClipPtr LoadWav(const std::string& path);
    // Writes 32-bit float mono, which LoadWav reads back bit for bit. Throws std::runtime_error.
    void SaveWav(const std::string& path) const;

    const std::string& name() const { return name_; }
    std::span<const float> samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }
    // Largest |sample|, for headroom reckoning.
    float peak() const { return peak_; }
    // Seconds.
    float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }

private:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate, float peak)
        : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate), peak_(peak) {}

    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    float peak_;
};

// Every channel of a RIFF/WAVE file, interleaved, in the formats LoadWav reads (and with its errors).
struct WavData {
    std::vector<float> samples;
    int channels = 0;
    int sampleRate = 0;
};
WavData ReadWav(const std::string& path);

}  // namespace eng
