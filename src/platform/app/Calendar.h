#pragma once
// The device's date, for what changes by the day. One per engine (`engine.Local<eng::Calendar>()`);
// tests and tools set `fixed` to a day of their own.
#include <cstdint>

namespace eng {

struct Calendar {
    int32_t fixed = 0;  // yyyymmdd; 0 for the device's clock
    // The local date as yyyymmdd (the device's time zone: a day ends at the player's midnight).
    int32_t Today() const;
};

}  // namespace eng
