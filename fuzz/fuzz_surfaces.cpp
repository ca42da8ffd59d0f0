/*
 * Feeds the input through the JSON reader into the surface table parser, discarding the result.
 */
#include "FuzzJson.h"
#include "content/data/Surfaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::LoadJson(data, size, "surfaces.json",
                          [](const eng::Json& j) { content::ParseSurfaces("surfaces.json", j); });
}
