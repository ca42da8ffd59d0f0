/*
 * Drives the conditional sound and particle switches by hand, calling Update directly and then
 * reading the engine's source or particle system. In the sound tests a condition picks the
 * direction of the fade, the linear volume moves by rate times step, and its square goes to the
 * source, which plays until that volume is back at zero. Tests that need engine components build a
 * Rig of their own, so no state passes between them. Those components live in the rig's engine, so
 * references to them are good only while the rig exists.
 */
#include <gtest/gtest.h>

#include "presentation/ConditionalParticle.h"
#include "presentation/ConditionalSound.h"
#include "presentation/PresentationRig.h"
#include "support/AudioProbe.h"

namespace presentation_test {
namespace {

using Torvane::ConditionalParticle;
using Torvane::ConditionalParticles;
using Torvane::ConditionalSound;

eng::AudioSource& LoopSource(Rig& rig) {
    auto& s = rig.engine().CreateObject("loop").AddComponent<eng::AudioSource>();
    // With automatic play off and looping on, isPlaying changes only when something starts or
    // stops the source, which is what the tests read.
    s.playOnAwake = false;
    s.loop = true;
    s.clip = test::SineClip(440, 0.5f);
    return s;
}

TEST(ConditionalSoundTest, FadesInHeardSquaredStopsAtSilenceAndRestarts) {
    Rig rig;
    eng::AudioSource& src = LoopSource(rig);
    bool on = true;
    ConditionalSound snd(&src);
    snd.condition = [&] { return on; };
    const float dt = 0.125f;  // exact in binary, so the fades land exactly on their ends

    // The default fade-in rate is 1 per second: four steps of 0.125 bring the linear volume to
    // 0.5, and the source receives 0.5 * 0.5 = 0.25.
    for (int i = 0; i < 4; ++i) snd.Update(dt);  // 0.5 s
    EXPECT_FLOAT_EQ(snd.volume, 0.5f);
    EXPECT_FLOAT_EQ(src.volume, 0.25f);
    EXPECT_TRUE(src.isPlaying());
    for (int i = 0; i < 8; ++i) snd.Update(dt);
    EXPECT_FLOAT_EQ(src.volume, 1.0f);  // held at maxVolume

    on = false;
    // Seven steps leave 1 - 0.875 = 0.125 linear, about 0.016 once squared, so the source must
    // still play; the eighth step lands on 0.
    for (int i = 0; i < 7; ++i) snd.Update(dt);
    EXPECT_TRUE(src.isPlaying()) << "still audible at linear volume " << snd.volume;
    snd.Update(dt);
    EXPECT_EQ(snd.volume, 0.0f);
    EXPECT_FALSE(src.isPlaying()) << "stops in the frame its volume reaches 0";

    on = true;
    snd.Update(dt);
    EXPECT_TRUE(src.isPlaying()) << "starts again as soon as the volume rises";
}

TEST(ConditionalSoundTest, WithoutAConditionFadesOutAndStaysSilent) {
    Rig rig;
    eng::AudioSource& src = LoopSource(rig);
    // The last argument is the fade-out rate: at 2 per second each 0.125 step takes off 0.25, so
    // 0.5 is gone in two steps.
    ConditionalSound snd(&src, 1.0f, 1.0f, 2.0f);
    snd.volume = 0.5f;
    snd.Update(0.125f);
    EXPECT_FLOAT_EQ(snd.volume, 0.25f);
    EXPECT_TRUE(src.isPlaying());
    snd.Update(0.125f);
    EXPECT_FALSE(src.isPlaying());
    // Further updates at zero must neither start the source again nor push the volume below 0.
    for (int i = 0; i < 5; ++i) snd.Update(0.125f);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(src.volume, 0.0f);
}

// Pitch moves at 1 per second by default, so 0.5 s covers 0.5 and 3 s is long enough to overshoot
// if the end were not held. When both ends are equal, the start value of 1.0 has to give way to
// 1.2 whichever way the condition points.
TEST(ConditionalSoundTest, PitchHeadsForOnPitchWhileOnAndNeverPassesEitherEnd) {
    struct Case {
        const char* what;
        float onPitch, offPitch, start;
        bool on;
        float seconds, expected;
    };
    const Case cases[] = {
        {"rising towards a higher on-pitch", 2.0f, 1.0f, 1.0f, true, 0.5f, 1.5f},
        {"held at the on-pitch", 2.0f, 1.0f, 1.0f, true, 3.0f, 2.0f},
        {"falling back to the off-pitch", 2.0f, 1.0f, 2.0f, false, 3.0f, 1.0f},
        {"inverted: falling towards a lower on-pitch", 0.5f, 1.5f, 1.5f, true, 0.5f, 1.0f},
        {"inverted: held at the on-pitch", 0.5f, 1.5f, 1.5f, true, 3.0f, 0.5f},
        {"inverted: rising back to the off-pitch", 0.5f, 1.5f, 0.5f, false, 0.5f, 1.0f},
        {"equal ends: fixed while on", 1.2f, 1.2f, 1.0f, true, 1.0f, 1.2f},
        {"equal ends: fixed while off", 1.2f, 1.2f, 1.0f, false, 1.0f, 1.2f},
    };
    for (const Case& c : cases) {
        Rig rig;
        eng::AudioSource& src = LoopSource(rig);
        ConditionalSound snd(&src);
        snd.onPitch = c.onPitch;
        snd.offPitch = c.offPitch;
        snd.pitch = c.start;
        snd.condition = [&] { return c.on; };
        for (float t = 0; t < c.seconds; t += 0.125f) snd.Update(0.125f);
        EXPECT_FLOAT_EQ(snd.pitch, c.expected) << c.what;
        EXPECT_FLOAT_EQ(src.pitch, c.expected) << c.what;
        EXPECT_EQ(snd.pitchInverted, c.onPitch < c.offPitch) << c.what;
    }
}

TEST(ConditionalSoundTest, WithoutASourceOnlyRefreshesTheInversionFlag) {
    ConditionalSound snd;
    snd.onPitch = 0.5f;
    snd.condition = [] { return true; };
    // A full second would complete a default fade, so a volume still at 0 shows that nothing
    // advances without a source.
    snd.Update(1);
    EXPECT_TRUE(snd.pitchInverted);
    EXPECT_EQ(snd.volume, 0.0f);
    EXPECT_EQ(snd.pitch, 1.0f);
}

TEST(ConditionalParticleTest, StartsAndStopsWithChildrenAndLetsParticlesLiveOut) {
    Rig rig;
    auto& parent = rig.engine().CreateObject("smoke").AddComponent<eng::ParticleSystem>();
    parent.playOnAwake = false;
    auto& child = rig.engine().CreateObject("puff", &parent.transform()).AddComponent<eng::ParticleSystem>();
    child.playOnAwake = false;
    auto& other = rig.engine().CreateObject("flame").AddComponent<eng::ParticleSystem>();
    other.playOnAwake = false;

    bool on = false;
    ConditionalParticle one(&parent);
    one.condition = [&] { return on; };
    ConditionalParticles list({&other, nullptr});  // a missing entry is skipped
    list.condition = [&] { return on; };

    // Updating while the condition is false must not start anything; automatic play is off, so
    // emission can only come from the switches.
    one.Update();
    list.Update();
    EXPECT_FALSE(parent.isEmitting());
    on = true;
    one.Update();
    list.Update();
    EXPECT_TRUE(parent.isEmitting());
    EXPECT_TRUE(child.isEmitting());
    EXPECT_TRUE(other.isEmitting());

    // Time has to pass while emitting, or there would be no particles left to count after the
    // stop.
    rig.Simulate(0.5f);
    on = false;
    one.Update();
    list.Update();
    EXPECT_FALSE(parent.isEmitting());
    EXPECT_FALSE(child.isEmitting());
    EXPECT_FALSE(other.isEmitting());
    EXPECT_GT(parent.particleCount(), 0) << "emitted particles live out their lifetime";
}

TEST(ConditionalParticleTest, WithoutAConditionStopsASystemThatPlaysOnItsOwn) {
    Rig rig;
    auto& system = rig.engine().CreateObject("smoke").AddComponent<eng::ParticleSystem>();
    // One step lets automatic play begin, so the later stop is a real change and not the initial
    // state.
    rig.Steps(1);
    ASSERT_TRUE(system.isEmitting());  // played on creation
    ConditionalParticles list({&system});
    list.Update();
    EXPECT_FALSE(system.isEmitting());
    ConditionalParticle none;
    none.Update();  // nothing to switch
}

}  // namespace
}  // namespace presentation_test
