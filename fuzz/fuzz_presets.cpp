/*
 * Parses the input as a kart preset set, then loads it into a default-constructed kart as well.
 */
#include "FuzzJson.h"
#include "kart/KartPresets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::LoadJson(data, size, "preset.json", [](const eng::Json& j) {
        Torvane::KartPresetSet set = Torvane::ReadKartPresets(j, "preset.json");
        Torvane::Kart kart;
        set.LoadInto(kart);
    });
}
