#pragma once
// Every screen sets up its music and click sources the same way, from the stored switches.
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

namespace flow {
void SoundInitialize(const eng::Ref<eng::AudioSource>& backgroundMusic,
                     const eng::Ref<eng::AudioSource>& buttonClick);
// Plays the click while sound is switched on.
void PlayButtonClick(const eng::Ref<eng::AudioSource>& buttonClick);
}  // namespace flow
