#pragma once
// The game's flags: read, range-checked and cross-checked before anything starts. The page's
// address parameters arrive here too, as the same flags.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kart {

struct Options {
    int level = 0, mode = 2, environment = 1, vehicle = 1, animal = 1;
    bool autopilot = false;
    std::string inputs;
    std::string thumb;  // a thumb driver's skill, empty for none
    int frames = 0;
    std::string screenshot;
    std::string window = "1280x720";
    bool fullscreen = false;
    std::string dataDir;
    uint64_t seed = 0;
    std::string scene;
    std::vector<std::string> clicks;  // buttons to click by object name, one every kClickFrames frames
    bool dev = false;
    bool novsync = false;
    float maxPixelRatio = 3.0f;
    std::string language;    // this run only; empty: the stored one
    std::string difficulty;  // easy, normal or hard, this run only; empty: the stored one
    bool timeTrial = false;  // the race of --level / --mode as a time trial
    int cup = 0;             // straight into the first race of this cup (0: none)
    bool daily = false;      // straight into the day's challenge
    std::string date;        // YYYY-MM-DD: the device's date for this run (the day's challenge)
    std::string quality;     // low, medium or high, this run only; empty: the stored one
};

// `--click`: the first button is clicked at this frame, each next one this many frames later
// (menus fade in and panels open over about half a second).
constexpr int kClickFrames = 30;

// Reads the flags into `o` and the window size into `width` x `height`. Returns -1 when the game
// may go on, else the status to end with (0 after --help, 2 for a bad flag, its reason on `err`).
int ParseOptions(int argc, const char* const* argv, Options& o, int& width, int& height, std::ostream& out,
                 std::ostream& err);

}  // namespace kart
