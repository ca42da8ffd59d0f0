#pragma once
// A looping sound faded in and out, and its pitch slid, by a condition its owner supplies. A plain
// record held by the kart's audio; the owner assigns the condition when it is created and calls
// Update once per frame.
#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

namespace Torvane {

class ConditionalSound {
public:
    std::function<bool()> condition = [] { return false; };  // off until the owner says otherwise
    eng::Ref<eng::AudioSource> snd;                          // the looping source controlled
    float volume = 0;                                        // linear, 0..maxVolume
    float maxVolume = 1;
    float volumePower = 2;  // exponent applied before the volume reaches the source
    float onRate = 1;       // volume per second while the condition holds
    float offRate = 1;      // volume per second otherwise
    float pitch = 1;
    float onPitch = 1;           // approached while the condition holds
    float offPitch = 1;          // approached otherwise
    float onPitchRate = 1;       // per second
    float offPitchRate = 1;      // per second
    bool pitchInverted = false;  // onPitch < offPitch, refreshed by Update

    ConditionalSound() = default;
    explicit ConditionalSound(eng::Ref<eng::AudioSource> source) : snd(std::move(source)) {}
    ConditionalSound(eng::Ref<eng::AudioSource> source, float maxVol)
        : snd(std::move(source)), maxVolume(maxVol) {}
    ConditionalSound(eng::Ref<eng::AudioSource> source, float rateOn, float rateOff)
        : snd(std::move(source)), onRate(rateOn), offRate(rateOff) {}
    ConditionalSound(eng::Ref<eng::AudioSource> source, float maxVol, float rateOn, float rateOff)
        : snd(std::move(source)), maxVolume(maxVol), onRate(rateOn), offRate(rateOff) {}

    // One frame of `dt` seconds.
    void Update(float dt);
};

}  // namespace Torvane
