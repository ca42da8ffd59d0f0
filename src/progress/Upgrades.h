#pragma once
// What the garage's upgrades do in a race: each level of speed, braking and handling raises the
// vehicle's top speed, braking and steering by a share of its tuned value. Only the player's
// vehicle is upgraded; computer karts race as tuned.
//
// Three levels of speed add 9%: the slowest vehicle fully upgraded stays below a stock fast one.
#include <algorithm>
#include <cstdint>

namespace upgrades {

constexpr float kSpeedStep = 0.03f;     // top speed, per level
constexpr float kBrakingStep = 0.08f;   // braking force, per level
constexpr float kHandlingStep = 0.05f;  // steering (turn speed at standstill and at speed), per level
constexpr int32_t kTopLevel = 3;

struct Levels {
    int32_t speed = 0, braking = 0, handling = 0;
};

// A stored level counted within 0..kTopLevel.
constexpr int32_t Counted(int32_t stored) {
    return std::clamp<int32_t>(stored, 0, kTopLevel);
}

// Multipliers on the tuned values.
constexpr float SpeedFactor(int32_t level) {
    return 1 + kSpeedStep * static_cast<float>(Counted(level));
}
constexpr float BrakingFactor(int32_t level) {
    return 1 + kBrakingStep * static_cast<float>(Counted(level));
}
constexpr float HandlingFactor(int32_t level) {
    return 1 + kHandlingStep * static_cast<float>(Counted(level));
}

}  // namespace upgrades
