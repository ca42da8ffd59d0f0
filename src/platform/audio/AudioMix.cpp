/*
 * Works out a voice's gain, direction and pitch from where source and listener are and how they
 * move, then bounds how loud the whole mix can get. Spatialize joins DistanceAttenuation and
 * DopplerPitch for one source, fading both out as its spatial blend nears 0. HeadroomGain scales
 * by the bound from WorstCasePeak, which weighs voices by ChannelGainBound. Nothing is kept
 * between calls.
 */
#include "platform/audio/AudioMix.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace eng::audio {

float DistanceAttenuation(float distance, float minDistance, float maxDistance) {
    // The floor keeps the division below away from zero, and a maximum under the minimum is raised
    // to it. With 1 and 500, a distance of 4 gives 0.25.
    minDistance = std::max(minDistance, 1e-3f);
    maxDistance = std::max(maxDistance, minDistance);
    float d = math::Clamp(distance, minDistance, maxDistance);
    return minDistance / d;
}

float DopplerPitch(const Vec3& sourcePos, const Vec3& sourceVel, const Vec3& listenerPos,
                   const Vec3& listenerVel, float level, float speedOfSound) {
    if (level <= 0 || speedOfSound <= 0) return 1;
    Vec3 toListener = math::Normalized(listenerPos - sourcePos);
    // Source and listener at one point have no line between them to project speeds on, so the
    // pitch is left alone.
    if (math::SqrMagnitude(toListener) == 0) return 1;
    const float limit = 0.5f * speedOfSound;
    float sourceTowards = math::Clamp(level * math::Dot(sourceVel, toListener), -limit, limit);
    float listenerAway = math::Clamp(level * math::Dot(listenerVel, toListener), -limit, limit);
    // At 343 m/s, a source approaching a still listener at 34.3 gives 343 / 308.7, about 1.11.
    return (speedOfSound - listenerAway) / (speedOfSound - sourceTowards);
}

Spatial Spatialize(const ListenerPose& listener, const SourcePose& source, float speedOfSound) {
    Spatial out;
    const float blend = math::Clamp01(source.spatialBlend);
    if (blend <= 0) return out;
    Vec3 offset = source.position - listener.position;
    float attenuation = DistanceAttenuation(math::Magnitude(offset), source.minDistance, source.maxDistance);
    out.gain = math::Lerp(1.0f, attenuation, blend);
    Vec3 local = math::Normalized(math::Inverse(listener.rotation) * offset);
    out.direction = math::Normalized(math::Lerp(math::kForward, local, blend));
    out.dopplerPitch = DopplerPitch(source.position, source.velocity, listener.position, listener.velocity,
                                    source.dopplerLevel * blend, speedOfSound);
    return out;
}

float ChannelGainBound(const Vec3& direction, int channel) {
    constexpr float kCentre = 0.6f;
    // x runs to the right; the bound grows from the centre towards the channel's own side.
    const float towards = channel == 0 ? -direction.x : direction.x;
    if (!std::isfinite(towards)) return 1;
    // The near side reaches 1 at x = 0.5 (0.6 + 0.4) and is capped there; the far side stays at
    // 0.6.
    return std::min(1.0f, kCentre + 0.8f * std::max(0.0f, towards));
}

float WorstCasePeak(std::span<const VoiceMix> voices, int maxVoices) {
    float worst = 0;
    std::vector<float> levels;  // only when there are more voices than the backend can sound
    for (int c = 0; c < 2; ++c) {
        float sum = 0;
        levels.clear();
        for (const VoiceMix& v : voices) {
            if (v.paused || !v.clip || !*v.clip) continue;
            const float level = std::max(v.gain, 0.0f) * (*v.clip)->peak() * ChannelGainBound(v.direction, c);
            if (voices.size() > static_cast<size_t>(maxVoices))
                levels.push_back(level);
            else
                sum += level;
        }
        // Voices past the backend's count stay silent: the loudest that could sound bound the sum.
        if (levels.size() > static_cast<size_t>(std::max(maxVoices, 0))) {
            // Moves the loudest maxVoices levels to the front without a full sort, so the resize
            // drops just the quieter ones.
            std::nth_element(levels.begin(), levels.begin() + std::max(maxVoices, 0), levels.end(),
                             std::greater<>());
            levels.resize(static_cast<size_t>(std::max(maxVoices, 0)));
        }
        for (float l : levels) sum += l;
        worst = std::max(worst, sum);
    }
    return worst;
}

float HeadroomGain(std::span<const VoiceMix> voices, float ceiling, int maxVoices) {
    const float peak = WorstCasePeak(voices, maxVoices);
    // A worst case of 2 under a ceiling of 0.9 gives 0.45; a quieter mix is never boosted.
    return peak > ceiling && peak > 0 ? ceiling / peak : 1.0f;
}

}  // namespace eng::audio
