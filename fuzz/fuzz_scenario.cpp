// Preset paths in the scenario resolve next to a file that does not exist, so they read nothing
// from the disk but still go through the error path.
#include "FuzzJson.h"
#include "Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::LoadJson(data, size, "/nonexistent/scenario.json", [](const eng::Json& j) {
        kartsim::ParseScenario("/nonexistent/scenario.json", j);
    });
}
