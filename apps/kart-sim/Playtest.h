#pragma once
// kart-sim playtest: every chosen level (and the free-mode arena) with every chosen vehicle,
// driven by the thumb driver at each chosen skill and by the autopilot, with what went wrong and
// where, against the autopilot's time and the computer field's.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace Torvane {
class ThumbDriver;
}

namespace kartsim {

struct PlaytestOptions {
    std::vector<int> tracks;          // 0 = the free-mode arena, 1-11 the levels; empty: all
    std::vector<int> vehicles;        // 1-based; empty: all
    std::vector<std::string> skills;  // thumb skills ("0.25", "0.25+drift"); empty: the standard six
    std::vector<uint64_t> seeds{1};
    bool autopilot = true;     // also race the autopilot on each, for its time and result
    double maxSeconds = 240;   // per race, before the player's result
    double fieldSeconds = 90;  // after it, for the computer karts to finish
    std::string difficulty = "normal";
};

// The thumb driver's log: counts, seconds and the incidents with where they happened.
eng::Json ThumbReport(const Torvane::ThumbDriver& thumb);

// Prints one JSON object: `races` (one record per race) and `summary`. Returns the exit status.
int RunPlaytest(const PlaytestOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kartsim
