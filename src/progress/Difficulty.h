#pragma once
// How hard the computer drivers race: chosen on the level selection screen and stored as
// "Difficulty" (1 easy, 2 normal, 3 hard). An absent or unusable value is normal, the game as it
// raced before there was a choice.
#include <cstdint>
#include <optional>
#include <string_view>

enum class Difficulty : int32_t { Easy = 1, Normal = 2, Hard = 3 };

namespace difficulty {

constexpr Difficulty kDefault = Difficulty::Normal;
constexpr Difficulty kAll[] = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard};

// The stored number, when it is one of the three.
std::optional<Difficulty> FromNumber(int32_t stored);
// "easy", "normal" or "hard": command lines, JSON and data files.
std::optional<Difficulty> Parse(std::string_view name);
const char* Name(Difficulty d);
// What the player reads (Chinese; the text table has the English).
const char* Label(Difficulty d);
constexpr int32_t Number(Difficulty d) {
    return static_cast<int32_t>(d);
}

}  // namespace difficulty
