// What the OpenAL loopback device actually renders: pitch, volume, panning, pause, one-shots, Doppler.
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"
#include "support/AudioProbe.h"

using namespace eng;

namespace {

// OpenAL Soft pans a centred mono voice at about 0.6 per channel, so a 0.5 sine peaks near 0.3.
constexpr float kCentreLevel = 0.3f;

// Each test gets its own rig, so sources, master volume and pause state do not carry over from one
// test to the next.
struct Loopback : ::testing::Test {
    test::LoopbackRig rig;
    AudioClipPtr a440 = test::SineClip(440, 1.0f, 0.5f);

    // Installing the audio system can end in another backend than the one asked for. A fatal
    // failure here keeps the test body from running and measuring silence.
    void SetUp() override { ASSERT_EQ(rig.audio().backendKind(), AudioBackendKind::Loopback); }
    // Skips the first frames, where the mixer fades a new voice in.
    static std::vector<float> Settled(const std::vector<float>& stereo, int channel) {
        auto c = test::Channel(stereo, channel);
        // The min keeps the start within range: a run shorter than 2400 samples gives an empty
        // result. At 48 kHz that is 0.05 s.
        return std::vector<float>(c.begin() + std::min<size_t>(c.size(), 2400), c.end());
    }
};

TEST_F(Loopback, PitchScalesTheFrequency) {
    for (float pitch : {0.5f, 1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(pitch);
        auto& s = rig.AddSource("tone", a440, true);
        s.pitch = pitch;
        s.Play();
        auto out = Settled(rig.Run(0.5), 0);
        EXPECT_NEAR(test::DominantFrequency(out, rig.sampleRate()), 440 * pitch, 2.0f);
        // Without this the looping tone would still sound while the next pitch is measured.
        s.Stop();
    }
}

TEST_F(Loopback, VolumeAndMasterVolumeScaleTheAmplitude) {
    struct Case {
        float volume, master, level;
    };
    auto& s = rig.AddSource("tone", a440, true);
    s.Play();
    // The two volumes multiply: master 0.25 gives 0.3 / 4 = 0.075. The source keeps playing
    // through all cases, so each one tests a change to a live voice.
    for (Case c : {Case{1, 1, kCentreLevel}, Case{0.5f, 1, kCentreLevel / 2},
                   Case{1, 0.25f, kCentreLevel / 4}, Case{0, 1, 0}}) {
        SCOPED_TRACE(c.volume);
        s.volume = c.volume;
        rig.audio().SetMasterVolume(c.master);
        rig.Run(0.05);  // let the gain change settle
        // Nothing is skipped here, because no new voice starts; the short run above has already
        // taken up the gain change.
        auto out = test::Channel(rig.Run(0.2), 1);
        EXPECT_NEAR(test::Peak(out), c.level, 0.02f);
    }
}

TEST_F(Loopback, SpatialSourcesPanAndFallOff) {
    struct Case {
        const char* where;
        Vec3 position;
        float left, right;
    };
    // Listener at the origin looking along +z; minDistance 1.
    const Case cases[] = {
        {"in front", {0, 0, 1}, kCentreLevel, kCentreLevel},
        {"behind", {0, 0, -1}, 0.2f, 0.2f},  // OpenAL's stereo decoder plays the back about 3.5 dB down
        {"in front, 4 m", {0, 0, 4}, kCentreLevel / 4, kCentreLevel / 4},
        {"right", {3, 0, 0}, 0, 0.5f / 3},
        {"left", {-1, 0, 0}, 0.5f, 0},
    };
    // To one side the whole 0.5 of the clip goes to one channel, so 3 m to the right gives 0.5 /
    // 3, about 0.167. In front each channel gets 0.3, and at 4 m a quarter of that, 0.075.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto& s = rig.AddSource3D(c.where, a440, c.position);
        s.Play();
        auto out = rig.Run(0.3);
        EXPECT_NEAR(test::Peak(Settled(out, 0)), c.left, 0.02f);
        EXPECT_NEAR(test::Peak(Settled(out, 1)), c.right, 0.02f);
        s.Stop();
    }
}

TEST_F(Loopback, ListenerTurnSwapsSides) {
    rig.listener().transform().SetRotation(math::Euler(0, 90, 0));  // now facing +x
    auto& s = rig.AddSource3D("ahead-left", a440, {0, 0, 1});       // +z is to the left now
    s.Play();
    auto out = rig.Run(0.3);
    // One metre straight to the left should give about 0.5 on that side, as in the panning table;
    // the loose limits only tell the sides apart.
    EXPECT_GT(test::Peak(Settled(out, 0)), 0.4f);
    EXPECT_LT(test::Peak(Settled(out, 1)), 0.05f);
}

TEST_F(Loopback, GlobalPauseSilencesAndResumes) {
    auto& game = rig.AddSource("game", a440, true);
    game.Play();
    rig.Run(0.1);
    rig.audio().SetPaused(true);
    rig.Run(AudioSystem::kPauseFadeSeconds + 0.05);
    EXPECT_LT(test::Peak(test::Channel(rig.Run(0.2), 0)), 1e-4f);
    auto& menu = rig.AddSource("menu", a440, true);
    menu.ignoreListenerPause = true;
    menu.Play();
    EXPECT_NEAR(test::Peak(Settled(rig.Run(0.2), 0)), kCentreLevel, 0.02f);
    menu.Stop();
    rig.audio().SetPaused(false);
    EXPECT_NEAR(test::Peak(Settled(rig.Run(0.2), 0)), kCentreLevel, 0.02f);
}

// A pause (a result panel, the pause button) and its end fade the sound; a sine's own steps between
// neighbouring samples are the most any moment may show. Cut at once, it stepped by its full level.
TEST_F(Loopback, GlobalPauseFadesOutAndBackInWithoutAStep) {
    auto& game = rig.AddSource("game", a440, true);
    game.Play();
    const auto before = Settled(rig.Run(0.2), 0);
    const float ownStep = test::MaxStep(before);
    rig.audio().SetPaused(true);
    const auto out = test::Channel(rig.Run(0.3), 0);
    EXPECT_LE(test::MaxStep(out), 1.2f * ownStep);
    const size_t fadeSamples = static_cast<size_t>(AudioSystem::kPauseFadeSeconds * float(rig.sampleRate()));
    EXPECT_GT(test::Peak(std::span(out).first(fadeSamples / 4)), 0.5f * kCentreLevel);  // a fade, not a cut
    EXPECT_LT(test::Peak(std::span(out).last(out.size() / 2)), 1e-4f);
    rig.audio().SetPaused(false);
    const auto back = test::Channel(rig.Run(0.3), 0);
    EXPECT_LE(test::MaxStep(back), 1.2f * ownStep);
    EXPECT_NEAR(test::Peak(std::span(back).last(back.size() / 2)), kCentreLevel, 0.02f);
}

// A loop that starts mid-wave would click: with fadeInSeconds it rises from silence instead.
TEST_F(Loopback, ASourceFadesInOverItsFadeInTime) {
    auto& music = rig.AddSource("music", a440, true);
    music.fadeInSeconds = 0.5f;
    music.SetTime(0.25f / 440);  // at the sine's crest
    music.Play();
    const auto out = test::Channel(rig.Run(0.8), 0);
    const size_t tenth = static_cast<size_t>(rig.sampleRate() / 10);
    EXPECT_LT(test::Peak(std::span(out).first(tenth)), 0.3f * kCentreLevel);
    EXPECT_NEAR(test::Peak(std::span(out).last(tenth)), kCentreLevel, 0.02f);
}

// A scene changed under a pause (Retry from a result panel): its sources stop while held, the new
// scene's start while still held, on the voices the old ones gave back, and must sound once it ends.
TEST_F(Loopback, ASourceStartedDuringAPauseOnAReusedVoiceSoundsWhenItEnds) {
    auto& old = rig.AddSource("old", a440, true);
    old.Play();
    rig.Run(0.2);
    rig.audio().SetPaused(true);
    rig.Run(0.3);
    old.Stop();
    rig.Run(0.05);
    auto& next = rig.AddSource("next", a440, true);
    next.Play();
    rig.Run(0.05);
    rig.audio().SetPaused(false);
    const auto out = test::Channel(rig.Run(0.5), 0);
    EXPECT_NEAR(test::Peak(std::span(out).last(out.size() / 2)), kCentreLevel, 0.02f);
}

TEST_F(Loopback, NonLoopingClipGoesSilentAndStops) {
    auto& s = rig.AddSource("blip", test::SineClip(440, 0.25f));
    s.Play();
    // The clip lasts 0.25 s: after 0.2 s it still sounds, and 0.1 s later it is over.
    auto during = rig.Run(0.2);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(test::Peak(Settled(during, 0)), kCentreLevel, 0.02f);
    rig.Run(0.1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_LT(test::Peak(test::Channel(rig.Run(0.1), 0)), 1e-4f);
    EXPECT_EQ(rig.audio().voiceCount(), 0);
}

TEST_F(Loopback, OneShotsOverlap) {
    // One-shots bring their own clip, so the source needs no main one.
    auto& s = rig.AddSource("shots", nullptr);
    auto blip = test::SineClip(440, 0.5f);
    s.PlayOneShot(blip);
    s.PlayOneShot(blip);  // same clip, same instant: the two add up
    EXPECT_NEAR(test::Peak(Settled(rig.Run(0.2), 0)), 2 * kCentreLevel, 0.04f);
    // Ends both earlier shots; left running, they would add to the 440 Hz level measured next.
    s.Stop();
    s.PlayOneShot(blip);
    s.PlayOneShot(test::SineClip(660, 0.5f));
    auto out = Settled(rig.Run(0.3), 0);
    // The two tones have different frequencies, so the peak of their sum says little about either.
    // Each is measured at its own frequency instead.
    EXPECT_NEAR(test::ToneAmplitude(out, rig.sampleRate(), 440), kCentreLevel, 0.05f);
    EXPECT_NEAR(test::ToneAmplitude(out, rig.sampleRate(), 660), kCentreLevel, 0.05f);
}

TEST_F(Loopback, DopplerLevelShiftsAnApproachingSource) {
    // A source 100 m ahead coming at 34.3 m/s (a tenth of the speed of sound): 440 / 0.9 Hz.
    struct Case {
        float level;
        float hz;
    };
    // The level scales the speed used for the shift: at level 0.5 the source counts as a twentieth
    // of the speed of sound, so 440 / 0.95 gives about 463 Hz.
    for (Case c : {Case{0, 440}, Case{1, 440 / 0.9f}, Case{0.5f, 440 / 0.95f}}) {
        SCOPED_TRACE(c.level);
        auto& s = rig.AddSource3D("car", a440, {0, 0, 100});
        s.dopplerLevel = c.level;
        s.minDistance = 200;  // no fall-off, so the level does not change while it comes
        s.Play();
        // The distance covered in one frame at 60 frames per second, about 0.57 m. No velocity is
        // set anywhere; it has to come out of this movement.
        const float step = 34.3f / 60;
        auto move = [&] { s.transform().Translate(Vec3(0, 0, -step), Space::World); };
        rig.Run(0.1, move);  // velocity measured from the second frame on
        auto out = Settled(rig.Run(0.5, move), 0);
        EXPECT_NEAR(test::DominantFrequency(out, rig.sampleRate()), c.hz, 2.0f);
        EXPECT_NEAR(s.mixedPitch(), c.hz / 440, 1e-3f);
        s.Stop();
    }
}

TEST_F(Loopback, SeekingMovesPlayback) {
    // First half 440 Hz, second half 880 Hz.
    std::vector<float> samples(48000);
    // One second of sound at 48 kHz, so the change of tone at sample 24000 lies at 0.5 s.
    for (size_t i = 0; i < samples.size(); ++i) {
        float hz = i < 24000 ? 440.0f : 880.0f;
        samples[i] = 0.5f * std::sin(2 * float(M_PI) * hz * float(i) / 48000);
    }
    auto& s = rig.AddSource("two-tone", AudioClip::Create("two-tone", samples, 48000));
    // Playing 0.3 s from 0.55 ends at 0.85, so the run stays in the second half and the clip does
    // not end.
    s.SetTime(0.55f);
    s.Play();
    EXPECT_NEAR(test::DominantFrequency(Settled(rig.Run(0.3), 0), rig.sampleRate()), 880, 3.0f);
    // This time the seek comes while the source is playing, and the next 0.3 s lie wholly in the
    // first half.
    s.SetTime(0.0f);
    EXPECT_NEAR(test::DominantFrequency(Settled(rig.Run(0.3), 0), rig.sampleRate()), 440, 3.0f);
}

TEST_F(Loopback, MoreVoicesThanTheBackendHasStayTrackedAndSilent) {
    // The fixture's rig is not used here; this one is limited to two voices.
    test::LoopbackRig small(AudioSettings{.backend = AudioBackendKind::Loopback, .maxVoices = 2});
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(&small.AddSource(std::to_string(i), a440, true));
        sources.back()->Play();
    }
    auto out = Settled(small.Run(0.2), 0);
    // Four voices would add up to 1.2. A peak of 0.6 means that two are heard, while all four
    // still count as playing.
    EXPECT_NEAR(test::Peak(out), 2 * kCentreLevel, 0.05f);
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());
    // When one stops, a waiting voice takes its place.
    sources[0]->Stop();
    EXPECT_NEAR(test::Peak(Settled(small.Run(0.2), 0)), 2 * kCentreLevel, 0.05f);
}

TEST_F(Loopback, SeveralEnginesRenderIndependently) {
    test::LoopbackRig other;
    auto& a = rig.AddSource("a", a440, true);
    auto& b = other.AddSource("b", test::SineClip(660, 1.0f), true);
    a.Play();
    b.Play();
    // The engines render one after the other. If they shared a device or a mix, the other tone
    // could show up in either output.
    auto outA = Settled(rig.Run(0.3), 0);
    auto outB = Settled(other.Run(0.3), 0);
    EXPECT_NEAR(test::DominantFrequency(outA, rig.sampleRate()), 440, 2.0f);
    EXPECT_NEAR(test::DominantFrequency(outB, other.sampleRate()), 660, 2.0f);
}

}  // namespace
