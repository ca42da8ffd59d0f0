#include "platform/audio/AudioMix.h"

#include <algorithm>

namespace eng::audio {

float DistanceAttenuation(float distance, float minDistance, float maxDistance) {
    minDistance = std::max(minDistance, 1e-3f);
    maxDistance = std::max(maxDistance, minDistance);
    float d = math::Clamp(distance, minDistance, maxDistance);
    return minDistance / d;
}

float DopplerPitch(const Vec3& sourcePos, const Vec3& sourceVel, const Vec3& listenerPos,
                   const Vec3& listenerVel, float level, float speedOfSound) {
    if (level <= 0 || speedOfSound <= 0) return 1;
    Vec3 toListener = math::Normalized(listenerPos - sourcePos);
    if (math::SqrMagnitude(toListener) == 0) return 1;
    const float limit = 0.5f * speedOfSound;
    float sourceTowards = math::Clamp(level * math::Dot(sourceVel, toListener), -limit, limit);
    float listenerAway = math::Clamp(level * math::Dot(listenerVel, toListener), -limit, limit);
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

}  // namespace eng::audio
