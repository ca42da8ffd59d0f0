#pragma once
// Sound clips: immutable mono sample data shared by every source that plays it.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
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
    // A clip whose samples are made by `make` the first time anything asks for them (their
    // count, length or peak included): a clip nothing plays costs nothing. Thread-safe. Samples
    // that are not finite numbers are logged as an error and play as silence.
    static AudioClipPtr Deferred(std::string name, int sampleRate, std::function<std::vector<float>()> make);
    // Whether the samples exist yet.
    bool made() const { return made_.load(std::memory_order_acquire); }

    // Reads a RIFF/WAVE file: PCM 8, 16, 24 or 32 bit or IEEE float 32 bit, any channel count (mixed
    // down to mono). Throws std::runtime_error as "path: field: what is wrong".
    static AudioClipPtr LoadWav(const std::string& path);
    // Writes 32-bit float mono, which LoadWav reads back bit for bit. Throws std::runtime_error.
    void SaveWav(const std::string& path) const;

    const std::string& name() const { return name_; }
    std::span<const float> samples() const { return Made().samples_; }
    int sampleRate() const { return sampleRate_; }
    int sampleCount() const { return static_cast<int>(Made().samples_.size()); }
    // Largest |sample|, for headroom reckoning.
    float peak() const { return Made().peak_; }
    // Seconds.
    float length() const {
        return static_cast<float>(Made().samples_.size()) / static_cast<float>(sampleRate_);
    }

private:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate, float peak)
        : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate), peak_(peak) {
        made_.store(true, std::memory_order_relaxed);
    }
    AudioClip(std::string name, int sampleRate, std::function<std::vector<float>()> make)
        : name_(std::move(name)), sampleRate_(sampleRate), make_(std::move(make)) {}
    const AudioClip& Made() const {
        if (!made_.load(std::memory_order_acquire)) Make();
        return *this;
    }
    void Make() const;

    std::string name_;
    mutable std::vector<float> samples_;
    int sampleRate_;
    mutable float peak_ = 0;
    mutable std::function<std::vector<float>()> make_;
    mutable std::atomic<bool> made_{false};
    mutable std::mutex making_;
};

// Every channel of a RIFF/WAVE file, interleaved, in the formats LoadWav reads (and with its errors).
struct WavData {
    std::vector<float> samples;
    int channels = 0;
    int sampleRate = 0;
};
WavData ReadWav(const std::string& path);

}  // namespace eng
