#pragma once
// The range of every tuning number that data files may set (kart presets, scenario `set`,
// surfaces, boost pads, hazards, physics materials), checked as each value is read. The ranges
// are wide, far beyond any sensible tuning, but keep the physics finite: a top speed of 1e30 m/s
// would turn positions into infinities within a step.
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace Torvane {

struct TuningRange {
    const char* field;
    float lo, hi;      // hi may be infinity (a limit that may be left open)
    const char* unit;  // for messages and readers of the table; empty when the number has none
};

// The range of a field by name, or nullptr for a number without one (state, not tuning).
const TuningRange* FindTuningRange(std::string_view field);
// Every range, for tests and documentation.
std::span<const TuningRange> TuningRanges();

// Throws FieldError ("must lie within lo..hi unit, got v") when `value` lies outside the range of `field`.
void CheckTuningRange(std::string_view field, float value);
void CheckTuningRange(std::string_view field, int value);
void CheckTuningRange(std::string_view field, const eng::Vec3& value);
// Numbers only: other kinds of values have no range.
template <class T>
void CheckTuningRange(std::string_view, const T&) {}

}  // namespace Torvane
