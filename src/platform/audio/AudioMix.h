#pragma once
// The maths that turns a source and the listener into a voice's gain, direction and Doppler pitch.
#include <cstdint>
#include <span>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Math.h"

namespace eng {

// The player's two volume controls: sound effects and music. A source is one or the other.
enum class AudioGroup : uint8_t { Effects, Music };

}  // namespace eng

namespace eng::audio {

inline constexpr int kAudioGroups = 2;

struct ListenerPose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 velocity{0.0f};  // m/s
};

struct SourcePose {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};      // m/s
    float spatialBlend = 0;   // 0 = 2D, 1 = 3D
    float dopplerLevel = 1;   // 0 = none, 1 = physical
    float minDistance = 1;    // m; full volume inside
    float maxDistance = 500;  // m; attenuation stops here
};

struct Spatial {
    float gain = 1;           // distance attenuation blended by spatialBlend
    Vec3 direction{0, 0, 1};  // listener space; zero when the source sits on the listener
    float dopplerPitch = 1;   // factor on the source's pitch
};

// Inverse-distance rolloff: 1 inside minDistance, minDistance / d beyond, held from maxDistance on.
float DistanceAttenuation(float distance, float minDistance, float maxDistance);

// Pitch factor (c - vListener) / (c - vSource), with both speeds projected on the line from the
// source to the listener (positive when moving towards the other) and scaled by `level`.
// Projected speeds are held to half the speed of sound, so the factor stays within [1/3, 3].
float DopplerPitch(const Vec3& sourcePos, const Vec3& sourceVel, const Vec3& listenerPos,
                   const Vec3& listenerVel, float level, float speedOfSound);

Spatial Spatialize(const ListenerPose& listener, const SourcePose& source, float speedOfSound);

// Headroom. OpenAL pans a centred voice at 0.6 per channel and a voice on one side at 1 on that
// side; this bound on a channel's gain for a voice coming from `direction` (listener space) holds
// for every direction in between.
float ChannelGainBound(const Vec3& direction, int channel);
// The most either output channel can reach if every voice's peak met at once: the sum of gain ×
// clip peak × ChannelGainBound over the sounding voices (at most `maxVoices` of them, the loudest:
// the backend sounds no more).
float WorstCasePeak(std::span<const VoiceMix> voices, int maxVoices);
// The gain on the whole mix that keeps that sum at or under `ceiling` (1 while it already is).
float HeadroomGain(std::span<const VoiceMix> voices, float ceiling, int maxVoices);

}  // namespace eng::audio
