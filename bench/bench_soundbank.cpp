// Time to synthesize every clip of the sound bank (each is made the first time it is played).
#include <benchmark/benchmark.h>

#include "content/audio/Music.h"
#include "content/audio/SoundBank.h"
#include "content/audio/SoundEffects.h"

namespace {

void BM_GenerateSoundBank(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(content::GenerateSoundBank());
}
BENCHMARK(BM_GenerateSoundBank)->Unit(benchmark::kMillisecond);

void BM_RaceMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(content::music::RaceLoop());
}
BENCHMARK(BM_RaceMusic)->Unit(benchmark::kMillisecond);

void BM_EngineLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(content::sfx::EngineLoop());
}
BENCHMARK(BM_EngineLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
