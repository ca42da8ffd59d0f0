/*
 * Checks how a kart's state turns into sound: first through the values KartAudio writes to its
 * sources, then through samples rendered by the loopback device. AddAudio wires the sources inside
 * a creation batch, a test sets fields on the kart or its wheels, and stepping the rig lets
 * KartAudio turn them into pitch, volume and clip. Speed, burnout and boost reserve add up to one
 * engine load, which air time lowers through its speed part. The loopback tests skip themselves
 * when the device is not available, because they measure frequency and peak level in real output.
 */
#include <gtest/gtest.h>

#include "kart/GroundSurfacePreset.h"
#include "presentation/KartAudio.h"
#include "presentation/PresentationRig.h"
#include "support/AudioProbe.h"

namespace presentation_test {
namespace {

using Torvane::KartAudio;

constexpr float kEngineHz = 200;

// A source that plays by itself only when `autoPlay` is set; the conditional loops start their own.
eng::AudioSource& Source(eng::Engine& e, eng::Transform& parent, const char* name, eng::AudioClipPtr clip,
                         bool autoPlay = false) {
    auto& s = e.CreateObject(name, &parent).AddComponent<eng::AudioSource>();
    s.clip = std::move(clip);
    s.loop = true;
    s.playOnAwake = autoPlay;
    return s;
}

// KartAudio on `kart` with an engine loop, a one-shot source and the two conditional loops, all
// set before the component is created, as a scene would.
KartAudio& AddAudio(eng::Engine& e, Torvane::Kart& kart,
                    const std::function<void(KartAudio&)>& configure = {}) {
    // The batch stays open until the function returns, so everything up to and including configure
    // is in place when creation code runs. Options read at creation, such as zeroDoppler, must
    // therefore be set in configure; changing them on the returned component is too late.
    eng::Engine::CreationBatch batch(e);
    eng::Transform& root = kart.transform();
    auto& audio = kart.object().AddComponent<KartAudio>();
    audio.engineSnd = &Source(e, root, "Engine", test::SineClip(kEngineHz, 1), true);
    audio.oneShotSource = &Source(e, root, "OneShots", nullptr);
    audio.boostSnd.snd = &Source(e, root, "Boost", test::SineClip(300, 1));
    // The tyre source starts without a clip because KartAudio assigns one according to the surface
    // under a sliding wheel.
    audio.tireSnd.snd = &Source(e, root, "Tire", nullptr);
    if (configure) configure(audio);
    return audio;
}

TEST(KartAudioTest, EnginePitchAndVolumeFollowTheLoad) {
    struct Case {
        const char* what;
        float forward, reserve;
        bool burnout;
        float pitch, volume;
    };
    // The rows fit load = |forward| / 30 + reserve / 10, plus 1 for burnout, capped at 1, with
    // pitch = 0.5 + load and volume = 0.5 + load / 2. Half speed gives 15 / 30 = 0.5, hence pitch
    // 1 and volume 0.75; the last row adds up to 4 and is capped at 1.
    const Case cases[] = {
        {"at rest", 0, 0, false, 0.5f, 0.5f},           {"full forward speed", 30, 0, false, 1.5f, 1},
        {"full reverse speed", -30, 0, false, 1.5f, 1}, {"half speed", 15, 0, false, 1, 0.75f},
        {"burnout alone", 0, 0, true, 1.5f, 1},         {"boost reserve 5", 0, 5, false, 1, 0.75f},
        {"beyond full load", 30, 20, true, 1.5f, 1},
    };
    for (const Case& c : cases) {
        Rig rig;
        Torvane::Kart& kart = rig.Puppet();
        kart.localVel.z = c.forward;
        kart.boostReserve = c.reserve;
        kart.burnout = c.burnout;
        KartAudio& audio = AddAudio(rig.engine(), kart);
        rig.Simulate(2);
        EXPECT_NEAR(audio.engineSnd->pitch, c.pitch, 1e-4f) << c.what;
        EXPECT_NEAR(audio.engineSnd->volume, c.volume, 1e-5f) << c.what;
    }
}

TEST(KartAudioTest, AirTimeDecaysTheSpeedPartAndLandingRestoresIt) {
    Rig rig;
    Torvane::Kart& kart = rig.Puppet();
    kart.localVel.z = 30;
    kart.grounded = false;
    KartAudio& audio = AddAudio(rig.engine(), kart);
    rig.Simulate(2);
    // The factor drops by 0.1 per second in the air, so 2 s give 0.8 and 5 s give 0.5, where it
    // stops.
    EXPECT_NEAR(audio.airPitchFactor, 0.8f, 1e-4f);
    rig.Simulate(3);
    EXPECT_NEAR(audio.airPitchFactor, 0.5f, 1e-4f);
    // At speed 30 the load is 1 * 0.5, so the volume is 0.5 + 0.25 = 0.75.
    EXPECT_NEAR(audio.engineSnd->volume, 0.75f, 1e-4f) << "the speed part of the load halved after 5 s";
    rig.Simulate(5);
    EXPECT_FLOAT_EQ(audio.airPitchFactor, 0.5f) << "held at minAirPitch";
    kart.grounded = true;
    // A single step is enough: landing resets the factor to 1 instead of climbing back gradually.
    rig.Steps(1);
    EXPECT_EQ(audio.airPitchFactor, 1.0f);
    EXPECT_FLOAT_EQ(audio.engineSnd->volume, 1.0f);
}

TEST(KartAudioTest, CreationStaggersTheEngineSwitchesOffDopplerAndArmsTheLoops) {
    Rig rig;
    Torvane::Kart& kart = rig.Puppet();
    KartAudio& audio = AddAudio(rig.engine(), kart);
    for (eng::AudioSource* s : {audio.engineSnd.get(), audio.oneShotSource.get(), audio.boostSnd.snd.get(),
                                audio.tireSnd.snd.get()})
        EXPECT_EQ(s->dopplerLevel, 0.0f) << s->object().name();
    // Read before any step runs, so this is the offset set at creation. Only its range is checked,
    // since the stagger may differ from one kart to the next.
    const float start = audio.engineSnd->time();
    EXPECT_GE(start, 0.0f);
    EXPECT_LE(start, 0.99f);

    Rig other(eng::AudioBackendKind::Null);
    Torvane::Kart& second = other.Puppet();
    // With zeroDoppler off the source keeps the level of 1 it already had.
    KartAudio& keep = AddAudio(other.engine(), second, [](KartAudio& a) { a.zeroDoppler = false; });
    EXPECT_EQ(keep.engineSnd->dopplerLevel, 1.0f);

    // Boost reserve brings in the boost loop.
    rig.Steps(1);
    EXPECT_FALSE(audio.boostSnd.snd->isPlaying());
    kart.boostReserve = 1;
    rig.Steps(1);
    EXPECT_TRUE(audio.boostSnd.snd->isPlaying());
}

TEST(KartAudioTest, TyreLoopTakesTheSlidingSurfacesClipOrTheDefault) {
    Rig rig;
    Torvane::StandardKart k = rig.AddKart();
    auto squeal = test::SineClip(500, 1);
    auto gravel = test::SineClip(700, 1);
    KartAudio& audio = AddAudio(rig.engine(), *k.kart, [&](KartAudio& a) { a.defaultTireSnd = squeal; });
    // The test writes the wheels' state.
    k.kart->SetEnabled(false);
    // Left enabled, the wheels could overwrite the grounded, sliding and surface values written
    // below during the same step that KartAudio reads them.
    for (Torvane::KartWheel* w : k.wheels) w->SetEnabled(false);
    auto dirt = std::make_shared<Torvane::GroundSurfacePreset>();
    // The cast yields a pointer to the same clip and makes no copy, so comparing clip pointers
    // below still identifies the gravel sound.
    dirt->tireSnd = std::const_pointer_cast<eng::AudioClip>(gravel);
    auto silent = std::make_shared<Torvane::GroundSurfacePreset>();
    Torvane::KartWheel& wheel = *k.wheels[2];

    struct Case {
        const char* what;
        bool grounded, sliding;
        std::shared_ptr<Torvane::GroundSurfacePreset> surface;
        eng::AudioClipPtr clip;
        bool audible;
    };
    // A surface clip is used only while the wheel slides on a surface that has one. Rolling on
    // dirt goes back to the default squeal and stays silent; sliding with no preset, or with one
    // that lacks a clip, plays the squeal.
    const Case cases[] = {
        {"sliding on dirt", true, true, dirt, gravel, true},
        {"sliding on a surface without a clip", true, true, silent, squeal, true},
        {"rolling on dirt", true, false, dirt, squeal, false},
        {"no surface preset", true, true, nullptr, squeal, true},
    };
    for (const Case& c : cases) {
        // Clearing every wheel first leaves the chosen one as the sole reason for any sound.
        for (Torvane::KartWheel* w : k.wheels) w->grounded = w->sliding = false;
        wheel.grounded = c.grounded;
        wheel.sliding = c.sliding;
        wheel.surfaceProps = c.surface;
        // The fade carries over between cases, so it restarts at 0; after one step a volume above
        // 0 then means that this case switched the loop on.
        audio.tireSnd.volume = 0;
        rig.Steps(1);
        EXPECT_EQ(audio.tireSnd.snd->clip, c.clip) << c.what;
        EXPECT_EQ(audio.tireSnd.volume > 0, c.audible) << c.what;
    }
}

TEST(KartAudioTest, OneShotsPlayOnTheOneShotSourceAndMissingClipsAreSkipped) {
    Rig rig;
    Torvane::Kart& kart = rig.Puppet();
    auto beep = test::SineClip(880, 0.5f);
    KartAudio& audio = AddAudio(rig.engine(), kart, [&](KartAudio& a) {
        a.jumpSnd = a.landSnd = a.boostStartSnd = a.boostFailSnd = a.itemUseSnd = beep;
    });
    eng::AudioSource& shots = *audio.oneShotSource;
    audio.PlayJumpSnd();
    audio.PlayLandSnd();
    audio.PlayBoostStartSnd();
    audio.PlayBoostFailSnd();
    audio.PlayItemUseSnd();
    // One-shots are counted as they are started, so five calls in a row give five even though no
    // step has run and all share one clip.
    EXPECT_EQ(shots.oneShotCount(), 5);
    audio.PlayItemHitSnd();                              // no clip
    audio.PlayCollisionSnd(Vec3(0.0f), Vec3(10, 0, 0));  // no collision clips
    EXPECT_EQ(shots.oneShotCount(), 5);
    audio.oneShotSource = nullptr;
    audio.PlayJumpSnd();  // no source: nothing happens
}

// ---- through the OpenAL loopback device

// The strongest frequency of what the engine renders right now.
float RenderedHz(Rig& rig) {
    auto& system = rig.engine().Service<eng::AudioSystem>();
    // Asks for half a second's worth of samples without stepping the simulation, so the pitch set
    // by the last step holds for the whole measurement.
    std::vector<float> out = system.RenderSamples(system.sampleRate() / 2);
    return test::DominantFrequency(test::Channel(out, 0), system.sampleRate());
}

TEST(KartAudioLoopbackTest, EnginePitchRisesWithSpeed) {
    Rig rig(eng::AudioBackendKind::Loopback);
    // Asking for loopback does not guarantee it, so the backend actually in use decides whether
    // the test can run.
    if (rig.engine().Service<eng::AudioSystem>().backendKind() != eng::AudioBackendKind::Loopback)
        GTEST_SKIP() << "no OpenAL loopback device";
    rig.CreateFloor();
    kart_test::TestKart k = rig.AddKart();
    KartAudio& audio = AddAudio(rig.engine(), *k.kart);
    rig.Settle(2);
    const float restHz = RenderedHz(rig);
    // The clip is a 200 Hz tone and the pitch at rest is 0.5, so the output should be near 100 Hz.
    EXPECT_NEAR(restHz, kEngineHz * 0.5f, 2.0f) << "engine at rest";

    k.driver->accel = 1;  // the harness driver hands inputs over every frame
    rig.Simulate(4);
    const float speed = std::fabs(k.kart->localVel.z);
    // A kart that barely moved would make the comparison meaningless. At speed 5 the load is 5 /
    // 30, so the pitch is about 0.67 and the tone about 133 Hz, already above the 120 Hz asked for
    // below.
    ASSERT_GT(speed, 5.0f);
    const float movingHz = RenderedHz(rig);
    EXPECT_GT(movingHz, restHz * 1.2f);
    EXPECT_NEAR(movingHz, kEngineHz * audio.engineSnd->pitch, 3.0f) << "speed " << speed;
}

// Peak level of a collision sound played by `play` on a fresh kart, with the engine silent.
float CollisionPeak(const std::function<void(KartAudio&)>& play) {
    Rig rig(eng::AudioBackendKind::Loopback);
    auto& system = rig.engine().Service<eng::AudioSystem>();
    Torvane::Kart& kart = rig.Puppet();
    KartAudio& audio =
        AddAudio(rig.engine(), kart, [](KartAudio& a) { a.collisionSnds = {test::SineClip(300, 0.3f)}; });
    audio.engineSnd->clip = nullptr;  // only the collision is heard
    play(audio);
    return test::Peak(test::Channel(system.RenderSamples(4800), 0));
}

TEST(KartAudioLoopbackTest, CollisionVolumeScalesWithImpactSpeedUpToFull) {
    if (Rig(eng::AudioBackendKind::Loopback).engine().Service<eng::AudioSystem>().backendKind() !=
        eng::AudioBackendKind::Loopback)
        GTEST_SKIP() << "no OpenAL loopback device";
    // An impact far beyond full volume gives the reference peak. Dividing by it removes clip
    // amplitude and device gain from the comparison, leaving only the volume factor.
    const float full = CollisionPeak([](KartAudio& a) { a.PlayCollisionSnd(1000.0f); });
    ASSERT_GT(full, 0.1f);
    struct Case {
        float speed, volume;
    };
    // Volume grows as speed / 10 up to 1: 5 gives 0.5, 10 just reaches full and 25 stays there.
    for (const Case c : {Case{5, 0.5f}, Case{10, 1}, Case{25, 1}}) {
        // The event passes the relative velocity; its length is the impact speed.
        const Vec3 vel(0, c.speed * 0.6f, c.speed * 0.8f);
        const float peak = CollisionPeak([&](KartAudio& a) { a.PlayCollisionSnd(Vec3(1, 2, 3), vel); });
        EXPECT_NEAR(peak / full, c.volume, 0.02f) << "impact speed " << c.speed;
    }
}

}  // namespace
}  // namespace presentation_test
