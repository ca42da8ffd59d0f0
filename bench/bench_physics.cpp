// Ray casts against a track-sized triangle mesh, world steps with eight bodies on it, and steps
// with their wheel rays. Each run also counts heap allocations inside the timed loop: casts and
// steps should make none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "physics/TrackMesh.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replaced pair matches; GCC cannot see that through the inlined std::free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

using namespace eng;
using eng::test::TrackMesh;

namespace {

struct TrackScene {
    Engine engine;
    PhysicsWorld& world;
    TrackMesh track{1000};
    TrackScene() : world(engine.Install(std::make_unique<PhysicsWorld>())) {
        auto& o = engine.CreateObject("track");
        auto& mesh = o.AddComponent<MeshCollider>();
        mesh.vertices = track.vertices;
        mesh.indices = track.indices;
        engine.Frame(0.0f);  // builds the shape
    }
    // Points over the road, spread along its length and across its width.
    std::vector<Vec3> RoadPoints(int n, float height) {
        Random random(7);
        std::vector<Vec3> out;
        for (int i = 0; i < n; ++i) {
            float z = random.Range(1.0f, static_cast<float>(track.segments) - 1);
            float x = random.Range(-0.45f, 0.45f) * TrackMesh::kWidth;
            out.push_back(track.Centre(z) + Vec3(x, height, 0));
        }
        return out;
    }
};

template <class Cast>
void RunCasts(benchmark::State& state, const std::vector<Vec3>& origins, Cast cast) {
    size_t i = 0;
    int hits = 0;
    long before = g_allocations.load();
    for (auto _ : state) {
        hits += cast(origins[i]);
        i = (i + 1) % origins.size();
    }
    state.counters["hit_rate"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// A wheel's ground probe: 1 m straight down from half a metre above the road, two hits at most.
// Argument 1: through the mesh grid; 0: Bullet's tree walk, for comparison.
void BM_RaycastShortDown(benchmark::State& state) {
    TrackScene s;
    s.world.SetRayAcceleration(state.range(0) != 0);
    auto origins = s.RoadPoints(1024, 0.5f);
    std::array<RaycastHit, 2> hits;
    RunCasts(state, origins, [&](const Vec3& o) { return s.world.RaycastAll(o, math::kDown, 1.0f, hits); });
    state.counters["triangles"] = static_cast<double>(s.track.triangleCount());
}
BENCHMARK(BM_RaycastShortDown)->ArgName("grid")->Arg(0)->Arg(1);

void BM_RaycastShortDownClosest(benchmark::State& state) {
    TrackScene s;
    s.world.SetRayAcceleration(state.range(0) != 0);
    auto origins = s.RoadPoints(1024, 0.5f);
    RaycastHit hit;
    RunCasts(state, origins,
             [&](const Vec3& o) { return s.world.Raycast(o, math::kDown, 1.0f, &hit) ? 1 : 0; });
}
BENCHMARK(BM_RaycastShortDownClosest)->ArgName("grid")->Arg(0)->Arg(1);

// A long, low line of sight down the track: from 3 m above the road to the road 70 m further on,
// so the ray skims over thousands of triangles (and may meet a wall on a bend).
void BM_RaycastLongDiagonal(benchmark::State& state) {
    TrackScene s;
    auto origins = s.RoadPoints(1024, 3.0f);
    for (Vec3& o : origins) o.z = std::min(o.z, static_cast<float>(s.track.segments) - 80);
    std::vector<Vec3> dirs;
    for (const Vec3& o : origins) dirs.push_back(s.track.Centre(o.z + 70) - o);
    size_t i = 0;
    RaycastHit hit;
    float length = 0;
    RunCasts(state, origins, [&](const Vec3& o) {
        const Vec3& d = dirs[i++ % dirs.size()];
        length = math::Magnitude(d);
        return s.world.Raycast(o, d, length + 1, &hit) ? 1 : 0;
    });
    state.counters["length_m"] = length;
}
BENCHMARK(BM_RaycastLongDiagonal);

// Eight kart-like bodies (rotation frozen, box on a child) on the track, and as many static
// trigger boxes (item boxes, pads) spread along it as asked, settled so contacts are in place.
struct KartScene : TrackScene {
    std::vector<Rigidbody*> bodies;
    float dt;
    explicit KartScene(int triggers) {
        for (int i = 0; i < triggers; ++i) {
            auto& box = engine.CreateObject("item box");
            box.transform().SetPosition(track.Centre(100.0f + 1.7f * i) + Vec3(0, 1, 0));
            auto& c = box.AddComponent<BoxCollider>();
            c.isTrigger = true;
        }
        for (int k = 0; k < 8; ++k) {
            auto& kart = engine.CreateObject("kart");
            kart.transform().SetPosition(track.Centre(20.0f + 6.0f * k) +
                                         Vec3(k % 2 ? 2.5f : -2.5f, 0.6f, 0));
            auto& body = kart.AddComponent<Rigidbody>();
            body.SetFreezeRotation(true);
            auto& rotator = engine.CreateObject("rotator", &kart.transform());
            rotator.AddComponent<BoxCollider>().size = {1.5f, 0.8f, 2.5f};
            bodies.push_back(&body);
        }
        dt = engine.time().physicsStep();
        for (int i = 0; i < 100; ++i) world.PhysicsStep(engine, dt);
    }
    void Step() {
        for (Rigidbody* b : bodies) b->AddForce({0, 0, 0.5f}, ForceMode::Acceleration);
        world.PhysicsStep(engine, dt);
    }
};

// One world step with the eight bodies, and 0 or 500 triggers.
void BM_WorldStep8Bodies(benchmark::State& state) {
    KartScene s(static_cast<int>(state.range(0)));
    long before = g_allocations.load();
    for (auto _ : state) s.Step();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorldStep8Bodies)->Arg(0)->Arg(500);

// A kart race's step in miniature: the world step, then eight short rays down per body (four
// wheels, cast twice as the kart does), among 500 triggers. Argument: ray acceleration on (1) or
// off (0).
void BM_StepWithWheelRays(benchmark::State& state) {
    KartScene s(500);
    s.world.SetRayAcceleration(state.range(0) != 0);
    std::array<RaycastHit, 4> hits;
    const Vec3 wheels[4] = {{0.7f, 0, 1.1f}, {-0.7f, 0, 1.1f}, {0.7f, 0, -1.1f}, {-0.7f, 0, -1.1f}};
    int grounded = 0;
    auto castAll = [&] {
        for (Rigidbody* b : s.bodies)
            for (const Vec3& w : wheels)
                for (float up : {0.1f, 0.3f})
                    grounded +=
                        s.world.RaycastAll(b->position() + w + Vec3(0, up, 0), math::kDown, 1.0f, hits) > 0;
    };
    castAll();  // the first rays build the lookup structures
    grounded = 0;
    long before = g_allocations.load();
    for (auto _ : state) {
        s.Step();
        castAll();
    }
    state.counters["grounded_rays"] = benchmark::Counter(grounded, benchmark::Counter::kAvgIterations);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StepWithWheelRays)->ArgName("accel")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
