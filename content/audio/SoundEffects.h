#pragma once
// The synthesized kart and interface sounds. Loops are seamless; one-shots start and end at zero.
// Each generator is deterministic (its noise has a fixed seed).
#include "platform/audio/AudioClip.h"

namespace content::sfx {

// Loops.
eng::AudioClipPtr EngineLoop();   // 110 Hz firing note at pitch 1, rich in harmonics, 1 s
eng::AudioClipPtr TireAsphalt();  // rubber squeal, 1 s
eng::AudioClipPtr TireDirt();     // gravelly rumble with crackle, 1 s
eng::AudioClipPtr TireGrass();    // soft rustle over a low rumble, 1 s
eng::AudioClipPtr BoostLoop();    // jet roar, 1 s

// One-shots.
eng::AudioClipPtr BoostStart();
eng::AudioClipPtr BoostFail();
eng::AudioClipPtr Jump();
eng::AudioClipPtr Land();
eng::AudioClipPtr Collision(int variant);  // 1, 2 or 3
eng::AudioClipPtr ItemUse();
eng::AudioClipPtr ItemHit();
eng::AudioClipPtr CountdownBeep();
eng::AudioClipPtr GoBeep();
eng::AudioClipPtr WinJingle();
eng::AudioClipPtr Pickup();
eng::AudioClipPtr ButtonClick();

}  // namespace content::sfx
