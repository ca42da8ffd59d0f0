#pragma once
// The data of the race modes: the cups (data/cups.json) and what the day's challenge is made from
// (data/daily.json).
#include <string>

#include "platform/core/Json.h"
#include "progress/Cups.h"
#include "progress/DailyChallenge.h"

namespace content {

// `levels` and `vehicles`: how many there are, for the checks. Throws eng::DataError
// "file: field: what is wrong".
cups::Catalog ParseCups(const std::string& file, const eng::Json& json, int levels, int vehicles);
daily::Catalog ParseDaily(const std::string& file, const eng::Json& json, int levels, int vehicles);

}  // namespace content
