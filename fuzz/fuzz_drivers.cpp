/*
 * Feeds the input through the JSON reader into the driver profile parser, discarding the result.
 */
#include "FuzzJson.h"
#include "content/data/DriverProfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::LoadJson(data, size, "drivers.json",
                          [](const eng::Json& j) { content::ParseDriverProfiles("drivers.json", j); });
}
