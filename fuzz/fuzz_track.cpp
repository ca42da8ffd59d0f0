// A layout is read and then built, since the builder is where sizes turn into loops and memory.
#include "FuzzJson.h"
#include "content/tracks/TrackBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::LoadJson(data, size, "level.json", [](const eng::Json& j) {
        content::TrackLayout layout = content::ParseTrackLayout("level.json", j);
        content::BuildTrackGeometry(layout);
    });
}
