// Cost of the settings store's operations: a durable write (its own synced transaction) against
// reads, for the SQLite file and the memory store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace {

struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kart-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::unique_ptr<eng::SettingsStore> MakeStore(bool sqlite, const ScratchDir& dir) {
    if (sqlite) return std::make_unique<eng::SqliteStore>(dir.path);
    return std::make_unique<eng::MemoryStore>();
}

// A garage visit's worth of keys, so lookups run in a realistically filled table.
void Fill(eng::SettingsStore& store) {
    for (int i = 0; i < 60; ++i) store.SetInt("PlayerSpeedUpgrade" + std::to_string(i), i);
}

void BM_Write(benchmark::State& state) {
    ScratchDir dir;
    auto store = MakeStore(state.range(0) != 0, dir);
    Fill(*store);
    int32_t value = 0;
    for (auto _ : state) store->SetInt("TotalCoins", ++value);
    state.SetLabel(state.range(0) ? "sqlite" : "memory");
}

void BM_Read(benchmark::State& state) {
    ScratchDir dir;
    auto store = MakeStore(state.range(0) != 0, dir);
    Fill(*store);
    store->SetInt("TotalCoins", 5);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("TotalCoins"));
    state.SetLabel(state.range(0) ? "sqlite" : "memory");
}

void BM_HasKeyAbsent(benchmark::State& state) {
    ScratchDir dir;
    auto store = MakeStore(state.range(0) != 0, dir);
    Fill(*store);
    for (auto _ : state) benchmark::DoNotOptimize(store->HasKey("Player99"));
    state.SetLabel(state.range(0) ? "sqlite" : "memory");
}

// Opening includes the integrity check over the whole file.
void BM_Open(benchmark::State& state) {
    ScratchDir dir;
    {
        eng::SqliteStore filled(dir.path);
        Fill(filled);
    }
    for (auto _ : state) eng::SqliteStore store(dir.path);
}

}  // namespace

BENCHMARK(BM_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read)->Arg(0)->Arg(1);
BENCHMARK(BM_HasKeyAbsent)->Arg(0)->Arg(1);
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
