#pragma once
// The two music loops: a few bars of chords, bass, arpeggio and drums on a sixteenth-note grid,
// rendered so that notes ringing past the end carry on into the start (a seamless loop).
#include "platform/audio/AudioClip.h"

namespace content::music {

eng::AudioClipPtr RaceLoop();  // 8 bars at 128 bpm, A minor, driving
eng::AudioClipPtr MenuLoop();  // 4 bars at 92 bpm, C major sevenths, relaxed

}  // namespace content::music
