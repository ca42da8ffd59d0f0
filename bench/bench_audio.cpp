// Per-frame cost of the audio system: advancing, spatializing and submitting a race's worth of
// sources (engines, tyre and boost loops, one-shots), on the null backend and through OpenAL.
#include <benchmark/benchmark.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"
#include "support/AudioProbe.h"

namespace {

constexpr int kKarts = 8;  // each: engine, tyre loop, boost loop and a one-shot source

void Race(benchmark::State& state, eng::AudioBackendKind backend) {
    eng::Engine engine;
    auto& audio = eng::AudioSystem::Install(engine, {.backend = backend});
    engine.CreateObject("camera").AddComponent<eng::AudioListener>();
    auto loop = test::SineClip(110, 1.0f, 0.5f, 22050);
    auto shot = test::SineClip(660, 0.2f, 0.5f, 22050);
    std::vector<eng::AudioSource*> oneShots;
    {
        eng::Engine::CreationBatch batch(engine);  // fields set before play-on-awake, as in a scene
        for (int k = 0; k < kKarts; ++k) {
            auto& kart = engine.CreateObject("kart");
            kart.transform().SetPosition(eng::Vec3(float(k) * 3, 0, 10));
            for (int i = 0; i < 4; ++i) {
                auto& s = kart.AddComponent<eng::AudioSource>();
                s.clip = loop;
                s.loop = i < 3;
                s.playOnAwake = i < 3;
                s.spatialBlend = 1;
                if (i == 3) oneShots.push_back(&s);
            }
        }
    }
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 10 == 0)
            for (auto* s : oneShots) s->PlayOneShot(shot);
        engine.Frame(1.0f / 60);
    }
    state.counters["voices"] = audio.voiceCount();
}

void BM_AudioFrameNull(benchmark::State& state) {
    Race(state, eng::AudioBackendKind::Null);
}
BENCHMARK(BM_AudioFrameNull)->Unit(benchmark::kMicrosecond);

// Submission to OpenAL only; the loopback device is never asked to mix here.
void BM_AudioFrameOpenAL(benchmark::State& state) {
    Race(state, eng::AudioBackendKind::Loopback);
}
BENCHMARK(BM_AudioFrameOpenAL)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
