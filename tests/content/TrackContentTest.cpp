#include <gtest/gtest.h>

#include "content/runtime/Runtime.h"
#include "content/scenes/RaceData.h"
#include "content/scenes/TrackContent.h"
#include "platform/app/HeadlessRunner.h"

using namespace content;

// Dressing is placed per metre of road, and each piece is checked against every sample of the
// centre line: on a long road a dense layout took seconds to place tens of thousands of them.
TEST(TrackContentTest, ALongDenseRoadGetsAFewThousandPropsAtMost) {
    TrackLayout layout = ParseTrackLayout(
        "long.json",
        eng::Json::parse(R"({"propDensity": 1, "path": [{"straight": 5000}, {"turn": 180, "radius": 100},
                                          {"straight": 5000}]})"));
    const TrackGeometry geometry = BuildTrackGeometry(layout);
    const RaceData& data = LoadRaceData();
    eng::Engine engine({.seed = 1});
    InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = true});
    size_t props = 0;
    engine.scenes().Register("Props", [&](eng::Engine& e) {
        TrackContentInputs in;
        in.layout = &layout;
        in.geometry = &geometry;
        in.surfaces = &data.surfaces;
        in.vehicles = &data.vehicles;
        in.animals = &data.animals;
        in.presets = &data.presets;
        in.drivers = &data.drivers;
        BuildTrackContent(e, e.CreateObject("Level"), in);
    });
    eng::HeadlessRunner run(engine);
    engine.scenes().Load("Props");
    run.RunFrames(1);
    const eng::SceneObject* dressing = engine.Find("Props");
    ASSERT_NE(dressing, nullptr);
    props = static_cast<size_t>(dressing->transform().childCount());
    EXPECT_GT(props, 1000u);
    EXPECT_LE(props, 4000u);
}
