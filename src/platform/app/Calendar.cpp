/*
 * Gives the day as one decimal number, from a fixed override or the device's local clock.
 */
#include "platform/app/Calendar.h"

#include <ctime>

namespace eng {

int32_t Calendar::Today() const {
    if (fixed != 0) return fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124, 2, 5 gives 20240305.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace eng
