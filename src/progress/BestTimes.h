#pragma once
// The best finishing time of each race, in the settings store as hundredths of a second. A race
// is a mode, a level, a difficulty and a number of laps, under
// "BestTime<mode>_<level>_<difficulty>_<laps>L" ("BestTime2_3_hard_2L"). The keys of the game
// before difficulties and laps, "BestTime<mode>_<level>", held one-lap races against today's
// drivers: they still count for a normal one-lap race until it sets a record of its own.
// Only a race driven to the finish along its route brings a time here; a stored value no race
// could have made (not a number, zero or less, faster than the route allows, longer than any race)
// counts as no record, is logged once, and stays until a real record replaces it.
#include <cstdint>
#include <string>

#include "platform/store/SettingsStore.h"
#include "progress/Difficulty.h"

namespace best_times {

// Free mode is mode 1; every other mode number is the level mode and shares its records.
constexpr int32_t kFreeMode = 1;
constexpr int32_t kLevelMode = 2;
// Longer than this no race runs: an hour, in hundredths.
constexpr int32_t kLongest = 60 * 60 * 100;

// Which race a record belongs to.
struct Race {
    int32_t mode = kLevelMode;
    int32_t level = 1;
    Difficulty difficulty = difficulty::kDefault;
    int32_t laps = 1;
    // Hundredths no finish of this race can beat (Fastest); a time under it, stored or driven,
    // counts as no record. 0: no bound but the one of every time.
    int32_t fastest = 0;
};

// The least time in which a route of `metres` can be driven at `metresPerSecond` the whole way,
// in hundredths (rounded down); 0 when either is not above 0.
int32_t Fastest(float metres, float metresPerSecond);

std::string Key(const Race& race);
// The key of the game before difficulties and laps: a normal one-lap race.
std::string Key(int32_t mode, int32_t level);
// Seconds to the stored hundredths, rounded; 0 for a time no race could have (not finite, not
// above zero, beyond kLongest).
int32_t Hundredths(float seconds);
// "1:23.45".
std::string Format(int32_t hundredths);

// The record in hundredths, 0 when there is none (or the stored one is unusable).
int32_t Read(const eng::SettingsStore& store, const Race& race);
int32_t Read(const eng::SettingsStore& store, int32_t mode, int32_t level);

struct Outcome {
    int32_t time = 0;      // this race, hundredths (0: not a time)
    int32_t previous = 0;  // the record before it, 0 for none
    int32_t best = 0;      // the record now, 0 for none
    bool record = false;   // this race set it
    bool saved = true;     // false: a record that the store refused (logged)
};
// A finished race's time against the record; a better one (or the first) is stored.
Outcome Submit(eng::SettingsStore& store, const Race& race, float seconds);
Outcome Submit(eng::SettingsStore& store, int32_t mode, int32_t level, float seconds);

}  // namespace best_times
