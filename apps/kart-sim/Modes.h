#pragma once
// kart-sim cup and challenge: a whole cup raced with the autopilot, and the day's challenge.
#include <cstdint>
#include <ostream>
#include <string>

namespace kartsim {

struct CupOptions {
    int cup = 1;
    std::string difficulty = "normal";
    int vehicle = 1;
    uint64_t seed = 1;
    std::string dataDir;      // empty: a store in memory
    double maxSeconds = 600;  // per race
};
// Prints one JSON object: each race's order and points, the standings, the trophy and its coins.
int RunCup(const CupOptions& options, std::ostream& out, std::ostream& err);

struct ChallengeOptions {
    std::string date;  // YYYY-MM-DD; empty: today on this machine
    bool play = false;
    uint64_t seed = 1;
    std::string dataDir;
    double maxSeconds = 600;
};
int RunChallenge(const ChallengeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kartsim
