#pragma once
// The music loops: a few bars of chords, bass, arpeggio and drums on a sixteenth-note grid,
// rendered so that notes ringing past the end carry on into the start (a seamless loop).
#include "platform/audio/AudioClip.h"

namespace content::music {

eng::AudioClipPtr RaceLoop();  // 8 bars at 128 bpm, A minor, driving
eng::AudioClipPtr MenuLoop();  // 4 bars at 92 bpm, C major sevenths, relaxed
// Under the result panels, won or lost: 4 bars at 100 bpm, F major, light and unhurried.
eng::AudioClipPtr ResultsLoop();

}  // namespace content::music
