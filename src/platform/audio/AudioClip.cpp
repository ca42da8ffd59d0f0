/*
 * Builds audio clips either from samples given at once or from a function that makes them later.
 * Both ways check the sample rate up front and throw on a bad one. Create also rejects samples
 * that are not finite, while Make, with the clip already handed out, logs the trouble and falls
 * back to silence.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"

namespace eng {

namespace {
void CheckRate(const std::string& name, int sampleRate) {
    if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate) {
        throw std::invalid_argument("audio clip '" + name + "': sampleRate: " + std::to_string(sampleRate) +
                                    " is outside " + std::to_string(AudioClip::kMinSampleRate) + ".." +
                                    std::to_string(AudioClip::kMaxSampleRate) + " Hz");
    }
}
}  // namespace

AudioClipPtr AudioClip::Deferred(std::string name, int sampleRate, std::function<std::vector<float>()> make) {
    CheckRate(name, sampleRate);
    if (!make) throw std::invalid_argument("audio clip '" + name + "': nothing to make its samples");
    return AudioClipPtr(new AudioClip(std::move(name), sampleRate, std::move(make)));
}

void AudioClip::Make() const {
    std::lock_guard lock(making_);
    // A thread that waited for the lock finds the work done here, so make_ runs once. The relaxed
    // load is enough because the mutex already orders it.
    if (made_.load(std::memory_order_relaxed)) return;
    std::vector<float> samples;
    try {
        samples = make_();
    } catch (const std::exception& e) {
        Log::Error("audio clip '", name_, "': its samples could not be made (", e.what(),
                   "); it plays as silence");
        // The clip still ends up made, with no samples and a peak of 0, so a failed make_ is not
        // tried again.
        samples.clear();
    }
    float peak = 0;
    size_t bad = 0;
    for (float& x : samples) {
        if (!std::isfinite(x)) {
            // Zeroed before the peak is taken: 0.5, NaN, -0.8 becomes 0.5, 0, -0.8 with a peak of
            // 0.8.
            x = 0;
            ++bad;
        }
        peak = std::max(peak, std::fabs(x));
    }
    if (bad > 0)
        Log::Error("audio clip '", name_, "': samples: ", bad,
                   " are not finite numbers; they play as silence");
    samples_ = std::move(samples);
    peak_ = peak;
    // Frees whatever the function captured, as it is not called again.
    make_ = nullptr;
    // Stored last with release order, so a thread that reads true with an acquire load also sees
    // samples_ and peak_ complete.
    made_.store(true, std::memory_order_release);
}

AudioClipPtr AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
    CheckRate(name, sampleRate);
    float peak = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
        if (!std::isfinite(samples[i])) {
            throw std::invalid_argument("audio clip '" + name + "': samples: sample " + std::to_string(i) +
                                        " is not a finite number");
        }
    }
    return AudioClipPtr(new AudioClip(std::move(name), std::move(samples), sampleRate, peak));
}

}  // namespace eng
