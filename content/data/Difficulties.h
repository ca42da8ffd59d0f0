#pragma once
// How each difficulty sets up the computer drivers (content/data/difficulty.json):
//
//   {"difficulties": {
//     "easy":   {"speed": 0.93, "catchUp": {"aheadFrom": 25, "aheadFull": 120, "easeOff": 0.12, ...}},
//     "normal": {"speed": 1, "catchUp": {...}},
//     "hard":   {"speed": 1.04}}}
//
// `speed` multiplies every computer kart's skill (its share of its vehicle's top speed); normal
// is 1, the field as the tracks set it. A difficulty without `catchUp` has none. All three must
// be there.
#include <array>
#include <string>

#include "platform/core/Json.h"
#include "progress/Difficulty.h"

namespace content {

// A computer kart far ahead of the player gives up some top speed, one far behind gains a little:
// nothing within `*From` metres of route, all of it from `*Full` on, linearly between.
struct CatchUpTuning {
    bool on = false;
    float aheadFrom = 30, aheadFull = 120, easeOff = 0.1f;  // easeOff: share of top speed given up
    float behindFrom = 40, behindFull = 150, push = 0.04f;  // push: share of top speed added
};

struct DifficultyTuning {
    float speed = 1;
    CatchUpTuning catchUp;
    // Share of the computer karts that time the start for a start boost.
    float startBoostChance = 0.5f;
};

struct DifficultyTable {
    std::array<DifficultyTuning, 3> byNumber;  // [Number(d) - 1]
    const DifficultyTuning& operator[](Difficulty d) const {
        return byNumber[static_cast<size_t>(difficulty::Number(d) - 1)];
    }
};

// Throws eng::DataError "FILE: difficulties.NAME.FIELD: what is wrong".
DifficultyTable LoadDifficulties(const std::string& path);
DifficultyTable ParseDifficulties(const std::string& file, const eng::Json& json);

}  // namespace content
