#pragma once
// The racing moves' tuning (content/data/moves.json): the start boost and the slipstream, for
// every kart alike; either can be switched off with "on": false.
//
//   {"startBoost": {"window": 0.4, "amount": 1},
//    "slipstream": {"range": 12, "width": 1.8, "minSpeed": 12, "fillSeconds": 1.5, "amount": 0.6}}
#include <string>

#include "platform/core/Json.h"

namespace content {

struct StartBoostTuning {
    bool on = true;
    float window = 0.4f;  // s after the start in which throttle earns it
    float amount = 1;     // boost reserve
};

struct SlipstreamTuning {
    bool on = true;
    float range = 12;          // m behind the kart ahead
    float width = 1.8f;        // m off its line
    float minSpeed = 12;       // units/s, of both karts
    float fillSeconds = 1.5f;  // in the wake for a boost
    float amount = 0.6f;       // boost reserve
};

struct RacingMovesTuning {
    StartBoostTuning startBoost;
    SlipstreamTuning slipstream;
};

// Throws eng::DataError "FILE: FIELD: what is wrong".
RacingMovesTuning LoadRacingMoves(const std::string& path);
RacingMovesTuning ParseRacingMoves(const std::string& file, const eng::Json& json);

}  // namespace content
