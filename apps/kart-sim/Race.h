#pragma once
// kart-sim race and bench: one race through the real scene flow, and simulation throughput.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace content {
struct RaceData;
struct RaceSceneOptions;
}  // namespace content
namespace eng {
class Engine;
}
class GameplayController;
class TimeTrial;

namespace kartsim {

// The longest simulated time a race, a soak race or a bench may be given (an hour; a race ends
// in about a minute).
constexpr double kMaxSimulatedSeconds = 3600;
// Empty when `seconds` is a usable simulated time, else what is wrong with it.
std::string SecondsProblem(double seconds);

// The game's content, loaded and checked; on bad data prints the error to `err` and returns nullptr.
const content::RaceData* LoadRaceDataOrReport(std::ostream& err);

struct RaceOptions {
    int level = 1;
    int mode = 2;  // 1 = free mode
    int environment = 1;
    int vehicle = 1;
    int animal = 1;
    uint64_t seed = 1;
    double maxSeconds = 600;
    std::string dataDir;    // empty: a store in memory
    std::string inputs;     // a player script (content/runtime/PlayerScript.h) instead of the autopilot
    std::string thumb;      // a thumb driver's skill ("0.25", "0.25+drift") instead of the autopilot
    double pilotStart = 4;  // seconds from the scene's start to the autopilot's (the countdown)
    std::string difficulty = "normal";
    std::vector<int> upgrades;  // speed, braking, handling levels of the chosen vehicle; empty: the save's
    bool timeTrial = false;     // alone against the stored ghost of the level and vehicle
};

// A time trial's ghost: the best before this run, this run, the gap at the finish (seconds, null
// where there is none) and whether this run is the ghost now.
eng::Json GhostReport(const TimeTrial& trial);

// "win" once the race has paid the player's win, "lose" once it shows the fail panel, else nullptr.
const char* RaceResult(const GameplayController& race);

// The persistent objects, the race scene with these options and stand-ins for the menus it leaves for.
void PrepareRaceScene(eng::Engine& engine, const content::RaceSceneOptions& scene);

// Prints one JSON object. Returns the exit status.
int RunRace(const RaceOptions& options, std::ostream& out, std::ostream& err);

struct BenchOptions {
    int karts = 8;
    double seconds = 300;  // at most: the race ends when every kart has finished
    int level = 1;
    uint64_t seed = 1;
    int profileEvery = 8;  // frames and steps between measured ones; 0: no stage profile
    bool table = false;    // the stage profile as a table on the error stream too
};

int RunBench(const BenchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kartsim
