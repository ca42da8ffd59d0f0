// Frame time of a race-sized scene: about 50,000 lit triangles at 1280x720, with a HUD.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24" ./build/bench/bench_render
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/Widgets.h"

using namespace eng;

namespace {

// A sphere-ish blob of `rings` x `segments` quads: stands in for a kart body.
std::shared_ptr<Mesh> Blob(int rings, int segments, Color c) {
    // Rows and columns have one vertex more than they have quads: Blob(20, 50) makes 21 x 51 =
    // 1,071. The first and last columns coincide, so the index arithmetic below needs no wrap at
    // the seam.
    std::vector<Vec3> v;
    std::vector<int> t;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float th = math::kPi * static_cast<float>(r) / static_cast<float>(rings);
            float ph = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            v.push_back(Vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)));
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b are the same column in neighbouring rows: with 50 segments, r = 1 and s = 2
            // give a = 53 and b = 104. Two triangles per quad make 20 x 50 x 2 = 2,000 for one
            // kart.
            int a = r * (segments + 1) + s, b = a + segments + 1;
            t.insert(t.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    auto m = Mesh::Create();
    m->SetVertices(std::move(v));
    m->SetTriangles(std::move(t));
    // The colour count has to match the vertices, so it is read after SetVertices.
    m->SetColors(std::vector<Color>(static_cast<size_t>(m->vertexCount()), c));
    m->RecalculateNormals();
    return m;
}

struct RaceScene {
    // The engine has to be declared before the renderer: members are built in declaration order,
    // and InstallDisplay needs a finished engine.
    Engine engine;
    Renderer& renderer;
    std::vector<Transform*> karts;

    explicit RaceScene(bool staticWorld) : renderer(InstallDisplay(engine, Config())) {
        auto& cam = engine.CreateObject("Camera");
        cam.AddComponent<Camera>();
        cam.transform().SetPosition({0, 6, -14});
        cam.transform().LookAt({0, 0, 10});
        engine.CreateObject("Sun").AddComponent<Light>();
        engine.Find("Sun")->transform().SetEulerAngles({50, 30, 0});
        auto& settings = engine.CreateObject("Settings").AddComponent<RenderSettings>();
        settings.fog = true;

        // World: ~34,000 triangles of ground tiles and props (12 per box).
        auto ground = Material::Create(Color(0.4f, 0.6f, 0.3f));
        auto props = Material::Create(Color(0.7f, 0.7f, 0.75f));
        // 48 x 48 tiles of 12 triangles are 27,648; with 530 props (6,360) and eight karts
        // (16,000) the scene has 50,008 before smoke and HUD. Each tile gets its own cube mesh,
        // while the props share one.
        for (int z = 0; z < 48; ++z)
            for (int x = 0; x < 48; ++x) {
                auto& o = engine.CreateObject("tile");
                auto& r =
                    o.AddComponent<MeshRenderer>(Mesh::Cube({4, 0.2f, 4}), (x + z) % 2 ? ground : props);
                r.isStatic = staticWorld;
                o.transform().SetPosition({static_cast<float>(x - 24) * 4, -0.1f, static_cast<float>(z) * 4});
            }
        auto cube = Mesh::Cube({1, 2, 1});
        for (int i = 0; i < 530; ++i) {
            auto& o = engine.CreateObject("prop");
            auto& r = o.AddComponent<MeshRenderer>(cube, props);
            r.isStatic = staticWorld;
            // The angle comes from the index, not from a random generator, so runs share one
            // layout: x stays within 59 of the centre and z between 8 and 158.
            float a = static_cast<float>(i) * 0.37f;
            o.transform().SetPosition(
                {std::sin(a) * (20 + static_cast<float>(i % 40)), 1, 8 + std::fabs(std::cos(a)) * 150});
        }
        // Eight karts of ~2,000 triangles, moving every frame.
        for (int k = 0; k < 8; ++k) {
            auto& o = engine.CreateObject("kart");
            o.AddComponent<MeshRenderer>(Blob(20, 50, Color(0.9f, 0.2f * static_cast<float>(k), 0.1f)),
                                         Material::Create());
            karts.push_back(&o.transform());
        }
        // Exhaust smoke and a HUD.
        auto& smoke = engine.CreateObject("smoke");
        auto& ps = smoke.AddComponent<ParticleSystem>();
        ps.rateOverTime = 100;
        smoke.transform().SetPosition({0, 1, 5});
        auto& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<UiCanvas>();
        for (int i = 0; i < 8; ++i) {
            auto& b = engine.CreateObject("button", &canvas.transform());
            // i % 2 picks one of two columns, and the integer division i / 2 gives rows at 20,
            // 130, 240 and 350, so buttons 100 high leave gaps of 10.
            b.AddComponent<UiRect>().Place({static_cast<float>(i % 2), 0},
                                           {20, 20 + 110.0f * static_cast<float>(i / 2)}, {100, 100});
            b.AddComponent<Image>().color = Color(1, 1, 1, 0.5f);
            b.AddComponent<Button>();
        }
        auto& label = engine.CreateObject("time", &canvas.transform());
        label.AddComponent<UiRect>().Place({0.5f, 1}, {0, 20}, {400, 60});
        label.AddComponent<Text>().text = "关卡模式  1 : 15";
    }
    static WindowConfig Config() {
        // With vsync on, a frame time would include the wait for the display.
        WindowConfig c;
        c.vsync = false;
        return c;
    }
    void Frame(int i) {
        for (size_t k = 0; k < karts.size(); ++k) {
            // The position depends on the frame number alone, so a slow machine draws the same
            // path as a fast one. Neighbouring karts are one radian apart in phase.
            float a = static_cast<float>(i) * 0.02f + static_cast<float>(k);
            karts[k]->SetPosition({std::sin(a) * 6, 1, 10 + static_cast<float>(k) * 3});
        }
        engine.Frame(1.0f / 60.0f);
    }
};

// Sorts the caller's samples in place. With 300 samples the median is at index 150 and the 95th
// percentile at index 285. The renderer counters are read once, after the last frame, so they are
// not averages.
void Report(benchmark::State& state, std::vector<double>& ms, const RaceScene& scene) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["triangles"] = scene.renderer.stats().triangles;
    state.counters["draw_calls"] = scene.renderer.stats().drawCalls;
}

void RunScene(benchmark::State& state, bool staticWorld, bool shadows = false) {
    RaceScene scene(staticWorld);
    // Set before the warm-up frames, so first-use work for shadows stays out of the samples.
    scene.renderer.SetShadows(shadows);
    for (int i = 0; i < 10; ++i) scene.Frame(i);  // uploads and the glyph atlas
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        scene.Frame(++i);
        // The duration is computed before push_back runs, so growth of the vector does not land in
        // a sample.
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    Report(state, ms, scene);
}

void BM_Frame50kTrianglesStaticWorld(benchmark::State& state) {
    RunScene(state, true);
}
void BM_Frame50kTrianglesWithShadows(benchmark::State& state) {
    RunScene(state, true, true);
}
// The same scene with nothing merged: one draw call per object.
void BM_Frame50kTrianglesUnbatched(benchmark::State& state) {
    RunScene(state, false);
}

}  // namespace

// The fixed iteration count is also the sample count behind the percentiles: 300 frames leave 14
// samples above the 95th, 100 frames leave four.
BENCHMARK(BM_Frame50kTrianglesStaticWorld)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Frame50kTrianglesWithShadows)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Frame50kTrianglesUnbatched)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_MAIN();
