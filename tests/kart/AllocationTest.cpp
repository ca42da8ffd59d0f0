// The kart's physics step and frame update, and a projectile's step with its log line off,
// allocate nothing once running.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "KartHarness.h"
#include "control/InputManager.h"
#include "control/SpawnedProjectileItem.h"
#include "screens/RaceMinimap.h"
#include "screens/RaceStandings.h"
#include "support/RaceFixture.h"

// The replacements below pair malloc with free themselves; g++ at -O1 and above inlines them into
// the counter's self-check and takes that for a new/free mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The library's temporary buffers (std::stable_sort) take the nothrow form: it must come from the
// same malloc, or the sanitizer sees ours free what its own operator new gave.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kart_test {
namespace {

// Reaches the kart's protected hooks, as the engine does.
struct Hooks : Torvane::Kart {
    static void Step(Torvane::Kart& k) { (k.*&Hooks::OnPhysicsStep)(); }
    static void Frame(Torvane::Kart& k) { (k.*&Hooks::OnFrame)(); }
};

TEST(AllocationTest, DrivingDriftingAndBoostingAllocateNothing) {
    RollingKart r;
    ASSERT_TRUE(r.StartDrift(1));
    r.h.Simulate(1);  // drifting with a direction, charging
    auto& k = r.k;
    k.kart->AddBoost(1);
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 50; ++i) {
        Hooks::Step(*k.kart);
        Hooks::Frame(*k.kart);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    // The counter itself works.
    g_counting = true;
    ::operator delete(::operator new(8));
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 1);
}

struct ProjectileHooks : Torvane::SpawnedProjectileItem {
    static void Step(Torvane::SpawnedProjectileItem& p) { (p.*&ProjectileHooks::OnPhysicsStep)(); }
};

// The per-step "Karts Length : " line is written when a sink takes info lines, and costs no
// allocation (no formatting) when none does.
TEST(AllocationTest, ProjectileStepLogsOnlyWhenInfoIsOn) {
    KartHarness h;
    h.CreateFloor();
    eng::SceneObject& o = h.engine().CreateObject("Shot");
    o.transform().SetPosition(Vec3(0, 0.5f, 0));
    o.AddComponent<eng::Rigidbody>();
    o.AddComponent<eng::SphereCollider>().radius = 0.3f;
    auto& shot = o.AddComponent<Torvane::SpawnedProjectileItem>();
    shot.homingAccuracy = 0;
    Torvane::InputManager::controls(h.engine()).explosionParticle =
        eng::Template("Boom", [](eng::SceneObject&) {});
    h.Steps(2);
    ProjectileHooks::Step(shot);  // the first ground ray builds the world's ray index
    ASSERT_FALSE(eng::Log::Enabled(eng::LogLevel::Info));
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 50; ++i) ProjectileHooks::Step(shot);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);

    eng::ScopedLogCapture log;
    g_allocations = 0;
    g_counting = true;
    ProjectileHooks::Step(shot);
    g_counting = false;
    EXPECT_GT(g_allocations.load(), 0) << "formatting a line that is on allocates";
    EXPECT_EQ(log->Count("Karts Length : 0"), 1);
}

// The race screen's standings run every frame: ranking the field, placing the marks and writing
// the labels whose values changed take no allocation, even while the place and speed change.
TEST(AllocationTest, RaceStandingsAllocateNothingAFrame) {
    RaceFixture f(content::RaceSceneOptions{.presentation = false, .computerKarts = 6}, 1);
    f.Start(1);
    eng::SceneObject& player = *f.race().player;
    f.progress(player).ResetTo(-14);
    f.run.RunSeconds(1);
    auto* standings = f.race().HudPanel->GetComponent<screens::RaceStandings>();
    ASSERT_NE(standings, nullptr);
    Torvane::RouteProgress& p = f.progress(player);
    Torvane::Kart& kart = f.player();
    g_allocations = 0;
    for (int i = 0; i < 40; ++i) {
        p.progress = -14.0f + static_cast<float>(i);  // past the whole grid
        kart.velMag = static_cast<float>(i);
        g_counting = true;
        standings->Refresh(1.0f / 60);
        g_counting = false;
    }
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(standings->place(), 1);
    EXPECT_EQ(standings->fieldSize(), 7);
}

// The minimap's dots follow the karts every frame without an allocation.
TEST(AllocationTest, MinimapDotsAllocateNothingAFrame) {
    RaceFixture f(content::RaceSceneOptions{.presentation = false, .computerKarts = 6}, 1);
    f.Start(1);
    auto* map = f.race().HudPanel->GetComponent<screens::RaceMinimap>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->hasRoute());
    eng::SceneObject& player = *f.race().player;
    g_allocations = 0;
    for (int i = 0; i < 40; ++i) {
        player.transform().SetPosition(f.RoutePoint(player, static_cast<float>(i)));
        g_counting = true;
        map->Refresh();
        g_counting = false;
    }
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
}  // namespace kart_test
