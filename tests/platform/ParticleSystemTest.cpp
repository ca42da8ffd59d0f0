/*
 * Checks when a particle system emits, keeps and drops particles, by stepping an engine in 0.1 s
 * frames and reading counts and flags between control calls. Emitting and playing are separate
 * states: emission ends with Stop or with the duration, while playing lasts until the emitted
 * particles have died. The seeding test builds engines of its own, so that runs share no state.
 */
#include <gtest/gtest.h>

#include "platform/app/HeadlessRunner.h"
#include "platform/render/ParticleSystem.h"

using namespace eng;

namespace {
struct ParticleSystemTest : ::testing::Test {
    Engine engine;
    HeadlessRunner run{engine, 0.1f};

    ParticleSystem& Make(const char* name, Transform* parent = nullptr) {
        auto& o = engine.CreateObject(name, parent);
        auto& ps = o.AddComponent<ParticleSystem>();
        // Setting this after AddComponent works because the automatic start waits for the first
        // frame.
        ps.playOnAwake = false;  // each test starts it itself
        ps.rateOverTime = 10;
        ps.startLifetime = 1;
        return ps;
    }
};
}  // namespace

TEST_F(ParticleSystemTest, StopEndsEmissionButEmittedParticlesLiveOutTheirLifetime) {
    auto& ps = Make("exhaust");
    ps.Play();
    run.RunFrames(5);  // 0.5 s at 10 per second
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 5);
    ps.Stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    run.RunFrames(4);
    EXPECT_EQ(ps.particleCount(), 5);  // youngest is 0.5 s old... the oldest just over 0.8 s
    // These two frames reach 1.1 s, when the first particle, emitted about 0.1 s in, has used up
    // its 1 s lifetime. Five more reach 1.6 s, past the end of the last one, emitted at about 0.5
    // s.
    run.RunFrames(2);
    EXPECT_LT(ps.particleCount(), 5);
    run.RunFrames(5);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
    auto& parent = Make("boost");
    auto& child = Make("flame", &parent.transform());
    parent.Play();
    EXPECT_TRUE(child.isEmitting());
    run.RunFrames(2);
    EXPECT_GT(child.particleCount(), 0);
    parent.Stop();
    EXPECT_FALSE(child.isEmitting());
    EXPECT_GT(child.particleCount(), 0);
    // False keeps the call to this system alone, so the child stays stopped.
    parent.Play(false);
    EXPECT_TRUE(parent.isEmitting());
    EXPECT_FALSE(child.isEmitting());
    // An inactive child does not play with its parent.
    parent.Stop();
    child.object().SetActive(false);
    parent.Play();
    EXPECT_FALSE(child.isEmitting());
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsBeforeTheFirstFrameAndOnReactivation) {
    auto& o = engine.CreateObject("dust");
    auto& ps = o.AddComponent<ParticleSystem>();
    auto& quiet = engine.CreateObject("burst").AddComponent<ParticleSystem>();
    quiet.playOnAwake = false;  // set after adding: still in time
    EXPECT_FALSE(ps.isEmitting());
    run.RunFrames(1);
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_FALSE(quiet.isEmitting());
    o.SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    // Reactivation starts emission inside SetActive, with no frame needed in between.
    o.SetActive(true);
    EXPECT_TRUE(ps.isEmitting());
}

TEST_F(ParticleSystemTest, OneShotBurstEmitsOnceAndStopsAfterItsDuration) {
    auto& ps = Make("collision");
    ps.loop = false;
    ps.duration = 0.3f;
    ps.rateOverTime = 0;
    ps.bursts = {{0.0f, 12}};
    ps.Play();
    run.RunFrames(1);
    EXPECT_EQ(ps.particleCount(), 12);
    // Now 0.4 s in: the 0.3 s duration is over, but the 12 particles live for 1 s.
    run.RunFrames(3);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 12);
    run.RunFrames(10);
    EXPECT_FALSE(ps.isPlaying());
    // Looping bursts fire once per cycle, even across one long frame.
    ps.loop = true;
    ps.Play();
    // Cycles of 0.3 s start at 0, 0.3, 0.6 and 0.9 s within this single step, so four bursts of 12
    // give 48.
    ps.Simulate(1.0f);
    EXPECT_EQ(ps.particleCount(), 12 * 4);
}

TEST_F(ParticleSystemTest, SameSeedSamePathsAndGravityPullsDown) {
    auto run1 = [](uint64_t seed) {
        Engine e;
        auto& o = e.CreateObject("p");
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.randomSeed = seed;
        ps.gravityModifier = 1;
        // With no start speed, gravity alone sets the vertical velocity checked below.
        ps.startSpeed = 0;
        ps.shape = ParticleShape::Sphere;
        ps.radius = 1;
        e.Frame(0.5f);
        std::vector<Vec3> out;
        for (auto& p : ps.particles()) out.push_back(p.position);
        return std::make_pair(out, ps.particles().empty() ? 0.0f : ps.particles()[0].velocity.y);
    };
    auto [a, va] = run1(42);
    auto [b, vb] = run1(42);
    auto [c, vc] = run1(43);
    // Two empty lists would compare equal and prove nothing about the seed.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_LE(va, 0.0f);
}
