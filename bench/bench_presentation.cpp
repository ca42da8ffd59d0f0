// Per-frame cost and heap allocations of the kart presentation: the chase camera, the kart audio and
// a tire-mark maker drawing strips, each on its own over a physics floor, one frame per iteration
// (0.02 s, one physics step). "allocs/frame" counts every operator new during the measured frames;
// the camera and the audio should make none, tire marks only when a strip starts.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "kart/KartWheel.h"
#include "presentation/KartAudio.h"
#include "presentation/KartCamera.h"
#include "presentation/PresentationRig.h"
#include "presentation/TireMarkMaker.h"
#include "support/AudioProbe.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// The replaced operators pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using eng::Vec3;
using presentation_test::Rig;

// Runs the measured frames; `move` changes the scene before each.
template <class Move>
void RunFrames(benchmark::State& state, Rig& rig, Move&& move) {
    rig.Simulate(1);  // warm up: first frames size their buffers
    const long before = gAllocations.load();
    for (auto _ : state) {
        move();
        rig.Steps(1);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
}

// A kart sweeping round a circle, so every smoothing and cast has work to do.
struct Circling {
    Torvane::Kart& kart;
    float t = 0;
    void operator()() {
        t += Rig::kStep;
        const float a = t * 0.5f;
        kart.transform().SetPosition(Vec3(20 * std::cos(a), 0.5f, 20 * std::sin(a)));
        kart.rotator->SetRotation(eng::math::Euler(0, -a * eng::math::kRad2Deg, 0));
        kart.localVel = Vec3(2 * std::sin(t), 0.5f * std::sin(3 * t), 10);
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    Rig rig;
    rig.CreateFloor();
    RunFrames(state, rig, [] {});
}

void BM_CameraFrame(benchmark::State& state) {
    Rig rig;
    rig.CreateFloor();
    rig.CreateBox(Vec3(0, 2, 0), Vec3(4, 4, 4));  // scenery to pull in past
    Torvane::Kart& kart = rig.Puppet();
    auto& o = rig.engine().CreateObject("Camera");
    o.AddComponent<eng::Camera>();
    o.AddComponent<Torvane::KartCamera>().Initialize(&kart);
    Circling move{kart};
    RunFrames(state, rig, move);
}

void BM_AudioFrame(benchmark::State& state) {
    Rig rig;
    rig.CreateFloor();
    Torvane::Kart& kart = rig.Puppet();
    {
        eng::Engine::CreationBatch batch(rig.engine());
        auto& audio = kart.object().AddComponent<Torvane::KartAudio>();
        auto source = [&](const char* name, eng::AudioClipPtr clip) {
            auto& s = rig.engine().CreateObject(name, &kart.transform()).AddComponent<eng::AudioSource>();
            s.clip = std::move(clip);
            s.loop = true;
            return &s;
        };
        audio.engineSnd = source("Engine", test::SineClip(110, 1));
        audio.boostSnd.snd = source("Boost", test::SineClip(220, 1));
        audio.tireSnd.snd = source("Tire", test::SineClip(900, 1));
        audio.defaultTireSnd = test::SineClip(800, 1);
    }
    Circling move{kart};
    int frame = 0;
    RunFrames(state, rig, [&] {
        move();
        // Boost and airborne phases switch the loops on and off.
        ++frame;
        kart.boostReserve = (frame / 50) % 2 ? 1.0f : 0.0f;
        kart.grounded = (frame / 70) % 3 != 0;
    });
}

void BM_TireMarkFrame(benchmark::State& state) {
    Rig rig;
    eng::SceneObject& floor = rig.CreateFloor();
    eng::SceneObject& w = rig.engine().CreateObject("Wheel");
    auto& wheel = w.AddComponent<Torvane::KartWheel>();
    w.AddComponent<Torvane::TireMarkMaker>().lifeTime = 1;
    wheel.grounded = wheel.sliding = true;
    wheel.contactNormal = eng::math::kUp;
    wheel.contactTr = &floor.transform();
    wheel.rotationRate = 300;
    float z = 0;
    RunFrames(state, rig, [&] {
        z += 0.2f;
        w.transform().SetPosition(Vec3(0, 0.3f, z));
        wheel.SetContactPoint(Vec3(0, 0, z));
    });
}

}  // namespace

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_CameraFrame);
BENCHMARK(BM_AudioFrame);
BENCHMARK(BM_TireMarkFrame);
BENCHMARK_MAIN();
