/*
 * Validates sample data and measures its peak before building the clip, so a clip from Create has
 * a sample rate within bounds and finite samples only.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

AudioClipPtr AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        throw std::invalid_argument("audio clip '" + name + "': sampleRate: " + std::to_string(sampleRate) +
                                    " is outside " + std::to_string(kMinSampleRate) + ".." +
                                    std::to_string(kMaxSampleRate) + " Hz");
    }
    // Stays 0 for an empty clip, which is accepted.
    float peak = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
        if (!std::isfinite(samples[i])) {
            throw std::invalid_argument("audio clip '" + name + "': samples: sample " + std::to_string(i) +
                                        " is not a finite number");
        }
    }
    // std::make_shared cannot reach the private constructor, hence the plain new, owned by the
    // shared pointer at once.
    return AudioClipPtr(new AudioClip(std::move(name), std::move(samples), sampleRate, peak));
}

}  // namespace eng
