#pragma once
// kart-sim mix: a long autopilot session with every sound, rendered through OpenAL's loopback
// device and measured (peak, clipped samples, loudness); optionally written to a WAV file. One part
// of the mix can be measured alone (the others play on, silent), so parts can be compared. Or
// measures a recording of the game (OpenAL Soft's wave writer) the same way.
#include <cstdint>
#include <ostream>
#include <string>

namespace kartsim {

struct MixOptions {
    double seconds = 600;
    uint64_t seed = 1;
    std::string part = "all";  // all, music, engines, countdown, effects (every other sound)
    std::string wav;           // empty: no file
    std::string measure;       // a recorded WAV (e.g. OpenAL's wave writer) to measure instead
};

// Prints one JSON object. Returns 0, or 2 on bad options, 1 when no loopback device is available.
int RunMix(const MixOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kartsim
