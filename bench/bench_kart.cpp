// Cost of the kart's physics step (ground check included), per kart, on flat ground and on a
// 20,000-triangle mesh, with 1 and 8 karts driving.
//
// Stopwatch components created before and after the karts bracket their OnPhysicsStep calls
// inside real engine frames, so the world step and the rest of the loop are not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "kart/KartHarness.h"

namespace {

using kart_test::KartHarness;
using kart_test::Vec3;

struct StepClock {
    std::chrono::steady_clock::time_point start;
    double seconds = 0;
};

class StopwatchStart : public eng::Component {
public:
    StepClock* clock = nullptr;

protected:
    void OnPhysicsStep() override { clock->start = std::chrono::steady_clock::now(); }
};

class StopwatchStop : public eng::Component {
public:
    StepClock* clock = nullptr;

protected:
    void OnPhysicsStep() override {
        clock->seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - clock->start).count();
    }
};

// 100 x 100 quads over 200 x 200 units with gentle waves: 20,000 triangles.
void CreateWavyMesh(eng::Engine& engine) {
    constexpr int n = 100;
    constexpr float size = 200, cell = size / n;
    eng::SceneObject& o = engine.CreateObject("Mesh");
    auto& mesh = o.AddComponent<eng::MeshCollider>();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = static_cast<float>(i) * cell - size / 2,
                        z = static_cast<float>(j) * cell - size / 2;
            mesh.vertices.emplace_back(x, 0.3f * std::sin(x * 0.2f) * std::cos(z * 0.15f), z);
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i), b = a + 1, c = a + n + 1, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
}

void KartStep(benchmark::State& state, bool onMesh, bool oneCast = false) {
    const int karts = static_cast<int>(state.range(0));
    KartHarness h;
    if (onMesh) {
        CreateWavyMesh(h.engine());
    } else {
        h.CreateFloor(0, 200);
    }
    StepClock clock;
    h.engine().CreateObject("Start").AddComponent<StopwatchStart>().clock = &clock;
    for (int i = 0; i < karts; ++i) {
        // Spread on a ring, each circling at part throttle so it stays on the ground.
        const float a = static_cast<float>(i) * 2 * eng::math::kPi / static_cast<float>(karts);
        auto k = h.AddKart(Vec3(40 * std::sin(a), 0.8f, 40 * std::cos(a)), a * eng::math::kRad2Deg + 90,
                           [&](Torvane::StandardKart& s) {
                               s.kart->oneWheelCastPerFrame = oneCast;
                               s.kart->oneCornerCastPerFrame = oneCast;
                           });
        k.driver->accel = 0.6f;
        k.driver->steer = 0.4f;
    }
    h.engine().CreateObject("Stop").AddComponent<StopwatchStop>().clock = &clock;
    h.Settle(1);

    clock.seconds = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        const double before = clock.seconds;
        h.Steps(1);
        state.SetIterationTime(clock.seconds - before);
        steps += karts;
    }
    state.counters["us_per_kart_step"] = clock.seconds * 1e6 / static_cast<double>(steps);
}

void BM_KartStepFlat(benchmark::State& state) {
    KartStep(state, false);
}
void BM_KartStepMesh(benchmark::State& state) {
    KartStep(state, true);
}
// The one-cast modes: one wheel pair and one corner per step.
void BM_KartStepMeshOneCast(benchmark::State& state) {
    KartStep(state, true, true);
}

BENCHMARK(BM_KartStepFlat)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KartStepMesh)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KartStepMeshOneCast)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
