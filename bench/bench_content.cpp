// Load-time cost of the content: reading and checking every data file (what a race start pays
// once per process), and building one track's geometry from its layout.
#include <benchmark/benchmark.h>

#include "content/data/GameData.h"
#include "content/data/Surfaces.h"
#include "content/scenes/RaceScene.h"
#include "content/tracks/TrackBuilder.h"
#include "kart/KartPresets.h"

namespace {

std::string LevelFile(int i) {
    return content::ContentDir() + "/tracks/" +
           (i == 0 ? std::string("freemode") : (i < 10 ? "level0" : "level") + std::to_string(i)) + ".json";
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

}  // namespace

BENCHMARK_MAIN();
