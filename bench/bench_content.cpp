// Load-time cost of the content: reading and checking every data file (what a race start pays
// once per process), and building one track's geometry from its layout.
#include <benchmark/benchmark.h>

#include "content/data/GameData.h"
#include "content/data/Surfaces.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/RaceData.h"
#include "content/scenes/RaceScene.h"
#include "content/scenes/TrackPicture.h"
#include "content/tracks/TrackBuilder.h"
#include "kart/KartPresets.h"
#include "platform/app/HeadlessRunner.h"

namespace {

std::string LevelFile(int i) {
    return content::TrackLayoutPath(i);
}

void BM_ReadAllDataFiles(benchmark::State& state) {
    const std::string dir = content::DataDir();
    for (auto _ : state) {
        auto vehicles = content::LoadVehicles(dir + "/vehicles.json");
        benchmark::DoNotOptimize(content::LoadAnimals(dir + "/animals.json"));
        benchmark::DoNotOptimize(content::LoadSurfaces(dir + "/surfaces.json"));
        for (const auto& v : vehicles)
            if (!v.presets.empty())
                benchmark::DoNotOptimize(Torvane::ReadKartPresetFile(dir + "/" + v.presets));
        for (int i = 0; i <= content::kLevelCount; ++i)
            benchmark::DoNotOptimize(content::LoadTrackLayout(LevelFile(i)));
    }
}
BENCHMARK(BM_ReadAllDataFiles)->Unit(benchmark::kMillisecond);

void BM_BuildTrackGeometry(benchmark::State& state) {
    const content::TrackLayout layout = content::LoadTrackLayout(LevelFile(static_cast<int>(state.range(0))));
    size_t triangles = 0;
    for (auto _ : state) {
        content::TrackGeometry g = content::BuildTrackGeometry(layout);
        triangles = g.road.triangleCount() + g.shoulders.triangleCount() + g.walls.triangleCount() +
                    g.arena.triangleCount();
        benchmark::DoNotOptimize(g);
    }
    state.SetLabel(layout.name + ", " + std::to_string(triangles) + " triangles");
}
BENCHMARK(BM_BuildTrackGeometry)->Arg(0)->Arg(1)->Arg(11)->Unit(benchmark::kMillisecond);

// One tile's track picture, drawn from the layout: a level tile's (240x150; the level screen's
// first opening in a run draws 22 of them) or a mode tile's (320x200, four of them).
void BM_DrawTrackPicture(benchmark::State& state) {
    const content::TrackLayout layout = content::LoadTrackLayout(LevelFile(static_cast<int>(state.range(0))));
    const content::TrackPalette palette = content::PaletteFor(1);
    const content::TrackPictureSize size{static_cast<int>(state.range(1)), static_cast<int>(state.range(2))};
    for (auto _ : state) benchmark::DoNotOptimize(content::DrawTrackPicture(layout, palette, size));
    state.SetLabel(layout.name);
}
BENCHMARK(BM_DrawTrackPicture)
    ->Args({0, 240, 150})
    ->Args({1, 240, 150})
    ->Args({11, 240, 150})
    ->Args({0, 320, 200})
    ->Args({1, 320, 200})
    ->Unit(benchmark::kMillisecond);

// Opening the level screen headless, its pictures already drawn: building the scene and a frame.
void BM_OpenLevelSelection(benchmark::State& state) {
    eng::Engine engine;
    eng::HeadlessRunner run{engine};
    content::InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = true});
    content::CreatePersistentObjects(engine);
    content::RegisterMenuScenes(engine);
    for (int level = 0; level <= content::kLevelCount; ++level)
        for (int environment : {1, 2}) benchmark::DoNotOptimize(content::LevelPicture(level, environment));
    for (auto _ : state) {
        engine.scenes().Load("LevelSelection");
        run.RunFrames(1);
    }
    if (engine.scenes().activeScene() != "LevelSelection")
        state.SkipWithError("the level screen did not open");
    state.counters["widgets"] = static_cast<double>(engine.FindObjectsOfType<eng::UiRect>(true).size());
}
BENCHMARK(BM_OpenLevelSelection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
