#pragma once
#include <cstdint>

namespace Torvane {

// How a kart earns and spends boost.
enum class KartBoostType : int32_t {
    DriftAuto = 0,    // drift time grants boost levels, spent when the drift ends
    DriftManual = 1,  // timed boost presses while drifting
    Manual = 2,       // the boost button moves fuel from a tank into the reserve
};

}  // namespace Torvane
