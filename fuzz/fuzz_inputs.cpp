/*
 * Feeds the input through the JSON reader into the player script parser, discarding the result.
 */
#include "FuzzJson.h"
#include "content/runtime/PlayerScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::LoadJson(data, size, "inputs.json",
                          [](const eng::Json& j) { content::ParsePlayerScript("inputs.json", j); });
}
