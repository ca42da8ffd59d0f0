#pragma once
// kart-sim soak: many races back to back in one process through the real scene flow, checking
// the karts' state and the store after each race and watching resident memory.
#include <cstdint>
#include <ostream>
#include <string>

namespace kartsim {

struct SoakOptions {
    int races = 500;
    uint64_t seed = 1;
    double maxSeconds = 600;  // per race
    std::string dataDir;      // empty: a fresh temporary folder, removed afterwards
    bool verbose = false;     // one JSON line per race
};

// Prints one JSON summary. Returns 0 when every race passed its checks, 1 otherwise, 2 on bad options or
// data.
int RunSoak(const SoakOptions& options, std::ostream& out, std::ostream& err);

// Resident memory of this process from /proc/self/status, in KiB: the current and the peak.
struct ResidentMemory {
    long currentKiB = 0;
    long peakKiB = 0;
};
ResidentMemory ReadResidentMemory();

}  // namespace kartsim
