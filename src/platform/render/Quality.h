#pragma once
// How much the renderer spends on a frame: the sun's shadow map and its softness. The game picks
// its scenery density and effects by the same setting.
#include <optional>
#include <string_view>

namespace eng {

// Stored as these numbers.
enum class Quality { Low = 1, Medium = 2, High = 3 };

inline const char* QualityName(Quality q) {
    switch (q) {
        case Quality::Low:
            return "low";
        case Quality::Medium:
            return "medium";
        case Quality::High:
            break;
    }
    return "high";
}

// The value that goes with a quality.
template <class T>
T ForQuality(Quality q, T low, T medium, T high) {
    return q == Quality::Low ? low : q == Quality::Medium ? medium : high;
}

// "low", "medium" or "high"; anything else is nullopt.
inline std::optional<Quality> ParseQuality(std::string_view name) {
    if (name == "low") return Quality::Low;
    if (name == "medium") return Quality::Medium;
    if (name == "high") return Quality::High;
    return std::nullopt;
}

// 1, 2 or 3 (a stored value); anything else is nullopt.
inline std::optional<Quality> QualityFromNumber(int n) {
    if (n >= 1 && n <= 3) return static_cast<Quality>(n);
    return std::nullopt;
}

}  // namespace eng
