/*
 * Feeds the input through the JSON reader into the animal table parser, discarding the result.
 */
#include "FuzzJson.h"
#include "content/data/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::LoadJson(data, size, "animals.json",
                          [](const eng::Json& j) { content::ParseAnimals("animals.json", j); });
}
