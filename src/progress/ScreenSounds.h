#pragma once
// Every screen sets up its music and click sources the same way, from the stored switches.
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace screen {
void SoundInitialize(eng::Engine& engine, const eng::Ref<eng::AudioSource>& backgroundMusic,
                     const eng::Ref<eng::AudioSource>& buttonClick);
// Plays the click while sound is switched on.
void PlayButtonClick(eng::Engine& engine, const eng::Ref<eng::AudioSource>& buttonClick);
}  // namespace screen
