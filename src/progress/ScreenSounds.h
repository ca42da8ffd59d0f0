#pragma once
// Every screen sets up its music and click sources the same way, from the stored switches.
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace screen {
void SoundInitialize(eng::Engine& engine, const eng::Ref<eng::AudioSource>& backgroundMusic,
                     const eng::Ref<eng::AudioSource>& buttonClick);
// Plays the click while sound is switched on: `buttonClick`'s clip at its volume, through the
// interface click source below.
void PlayButtonClick(eng::Engine& engine, const eng::Ref<eng::AudioSource>& buttonClick);

// The one place every button's click sounds from: a source that outlives scene loads (a button that
// opens another screen is heard whole) and ignores the race's pause (the pause, win and fail panels
// click too). Silent while sound is switched off or without a progress store. A second click in
// the same frame restarts the same sound, so a button heard twice over is heard once.
void PlayInterfaceClick(eng::Engine& engine, const eng::AudioClipPtr& clip, float volume = 1);
// That source, or null before the first click.
eng::AudioSource* InterfaceClickSource(eng::Engine& engine);
inline constexpr const char* kInterfaceClickName = "InterfaceClick";
}  // namespace screen
