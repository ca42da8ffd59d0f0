// Frame time of a race in a 1280x720 window: 8 karts with their sounds, effects and tire marks,
// the HUD and the on-screen controls. Run under a display, e.g.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_race_frame
// Reports the median and the 95th percentile of 600 frames at each quality (BM_RaceFrame/low,
// /medium, /high) and with no renderer, and the resident memory at the end. cpu_ms is the median
// of the main thread's own CPU time per frame: with LP_NUM_THREADS=0 llvmpipe draws on that
// thread, so on a shared, loaded machine it is the steadier figure (wall time counts the waits
// for a core as well).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/runtime/Runtime.h"
#include "content/scenes/RaceScene.h"
#include "platform/render/Renderer.h"
#include "progress/PlayerPrefsController.h"

namespace {

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void RaceFrames(benchmark::State& state, bool render, eng::Quality quality = eng::Quality::High) {
    if (render && !std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        eng::Engine engine({.seed = 7});
        auto dir = std::filesystem::temp_directory_path() / "kart-bench-frames";
        // Off: the same race with every component but nothing drawn (no window at all).
        content::InstallServices(engine, {.headless = !render, .vsync = false, .dataDir = dir.string()});
        content::RegisterRaceScene(engine, {.autopilot = true, .presentation = true, .computerKarts = 7});
        content::CreatePersistentObjects(engine);
        engine.Frame(1.0f / 60);
        auto& prefs = *PlayerPrefsController::instance(engine);
        prefs.ShowQuality(quality);
        prefs.currentLevel = 1;
        prefs.currentMode = 2;
        prefs.currentPlayer = 1;
        engine.scenes().Load("Gameplay");
        // Past the countdown, so everyone is driving.
        for (int i = 0; i < 300; ++i) engine.Frame(1.0f / 60);
        std::vector<double> ms, cpu;
        ms.reserve(600);
        cpu.reserve(600);
        for (int i = 0; i < 600; ++i) {
            const double c0 = ThreadCpuMs();
            auto t0 = std::chrono::steady_clock::now();
            engine.Frame(1.0f / 60);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            cpu.push_back(ThreadCpuMs() - c0);
        }
        std::sort(ms.begin(), ms.end());
        std::sort(cpu.begin(), cpu.end());
        state.counters["cpu_ms"] = cpu[cpu.size() / 2];
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
        state.counters["median_fps"] = 1000.0 / ms[ms.size() / 2];
        state.counters["p95_fps"] = 1000.0 / ms[ms.size() * 95 / 100];
        state.counters["rss_mb"] = ResidentMegabytes();
        state.SetIterationTime(ms[ms.size() / 2] / 1000.0);
    }
}

void BM_RaceFrame(benchmark::State& state, eng::Quality quality) {
    RaceFrames(state, true, quality);
}
void BM_RaceFrameNoRender(benchmark::State& state) {
    RaceFrames(state, false);
}

}  // namespace

BENCHMARK_CAPTURE(BM_RaceFrame, low, eng::Quality::Low)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RaceFrame, medium, eng::Quality::Medium)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RaceFrame, high, eng::Quality::High)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceFrameNoRender)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
