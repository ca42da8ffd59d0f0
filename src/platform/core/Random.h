#pragma once
#include <cstdint>

namespace eng {

// Seeded uniform random numbers (PCG32). Every random draw of the game goes through one of these
// so that a run is reproducible from its seed; the engine keeps one for gameplay and one for
// presentation.
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform float in [min, max].
    float Range(float min, float max);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace eng
