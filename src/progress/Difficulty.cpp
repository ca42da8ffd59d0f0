/*
 * Maps each difficulty to its name and label through a table indexed by number, and finds one from
 * a number or name by scanning kAll.
 */
#include "progress/Difficulty.h"

namespace difficulty {

namespace {
struct Names {
    const char* name;
    const char* label;
};
// By number - 1.
constexpr Names kNames[] = {{"easy", "简单"}, {"normal", "普通"}, {"hard", "困难"}};

const Names& NamesOf(Difficulty d) {
    // A value outside the enum falls back to kDefault, which keeps the index within 0..2; Hard,
    // number 3, reads element 2.
    return kNames[static_cast<size_t>(Number(FromNumber(Number(d)).value_or(kDefault)) - 1)];
}
}  // namespace

std::optional<Difficulty> FromNumber(int32_t stored) {
    for (Difficulty d : kAll)
        if (Number(d) == stored) return d;
    return std::nullopt;
}

std::optional<Difficulty> Parse(std::string_view name) {
    for (Difficulty d : kAll)
        if (name == Name(d)) return d;
    return std::nullopt;
}

const char* Name(Difficulty d) {
    return NamesOf(d).name;
}

const char* Label(Difficulty d) {
    return NamesOf(d).label;
}

}  // namespace difficulty
