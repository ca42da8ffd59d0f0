#pragma once
// Every sound of the game, each synthesized the first time it is played and kept for the rest of
// the run.
//
//   const content::SoundBank& bank = content::Sounds();
//   engineSource.clip = bank.engine;
//   oneShots.PlayOneShot(bank.collisions[1]);
//   auto squeal = bank.Find("tire_asphalt");   // by name, for scene data
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace content {

struct SoundBank {
    // Seamless loops (set `loop` on their sources).
    eng::AudioClipPtr engine;        // "engine": 110 Hz firing note at pitch 1
    eng::AudioClipPtr tireAsphalt;   // "tire_asphalt": squeal
    eng::AudioClipPtr tireDirt;      // "tire_dirt": gravel rumble
    eng::AudioClipPtr tireGrass;     // "tire_grass": rustle
    eng::AudioClipPtr boostLoop;     // "boost_loop"
    eng::AudioClipPtr raceMusic;     // "music_race": 8 bars at 128 bpm
    eng::AudioClipPtr menuMusic;     // "music_menu": 4 bars at 92 bpm
    eng::AudioClipPtr resultsMusic;  // "music_results": under the result panels

    // One-shots.
    eng::AudioClipPtr boostStart;               // "boost_start"
    eng::AudioClipPtr boostFail;                // "boost_fail"
    eng::AudioClipPtr jump;                     // "jump"
    eng::AudioClipPtr land;                     // "land"
    std::vector<eng::AudioClipPtr> collisions;  // "collision1" .. "collision3"
    eng::AudioClipPtr itemUse;                  // "item_use"
    eng::AudioClipPtr itemHit;                  // "item_hit"
    eng::AudioClipPtr countdownBeep;            // "countdown_beep": "3", "2", "1"
    eng::AudioClipPtr goBeep;                   // "go_beep"
    eng::AudioClipPtr win;                      // "win": jingle
    eng::AudioClipPtr pickup;                   // "pickup"
    eng::AudioClipPtr buttonClick;              // "button_click"

    // The clip of that name, or null.
    eng::AudioClipPtr Find(std::string_view name) const;
    std::vector<eng::AudioClipPtr> loops() const;
    std::vector<eng::AudioClipPtr> oneShots() const;
    std::vector<eng::AudioClipPtr> all() const;
};

// Builds every clip (tens of milliseconds; see bench/bench_soundbank.cpp).
SoundBank GenerateSoundBank();

// The shared bank (thread-safe). Its clips are synthesized when first played or measured.
const SoundBank& Sounds();

}  // namespace content
