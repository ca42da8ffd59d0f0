// Playback state of sources on the null backend: what headless game code sees.
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"
#include "support/AudioProbe.h"

using namespace eng;

namespace {

// One frame step, shared by the rig and the loops below. The frame counts in the tests are worked
// out from it: 0.5 s is 30 frames, 0.1 s is 6, so changing it means working them all out again.
constexpr float kFrame = 1.0f / 60;

// GoogleTest builds a new fixture for each test, so sources and the global pause do not carry over
// from one test to the next.
struct NullAudio : ::testing::Test {
    test::LoopbackRig rig{AudioBackendKind::Null, kFrame};
    AudioClipPtr halfSecond = test::SineClip(440, 0.5f, 0.5f, 8000);
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rig.engine().Frame(kFrame);
    }
};

// At pitch 2 a frame moves the position by 2/60 s, so 15 frames cover the 0.5 s. At pitch 0.5 it
// takes 60.
TEST_F(NullAudio, NonLoopingClipEndsAfterLengthOverPitch) {
    struct Case {
        float pitch;
        int framesUntilEnd;  // 0.5 s / pitch at 60 frames per second
    };
    for (Case c : {Case{1.0f, 30}, Case{2.0f, 15}, Case{0.5f, 60}}) {
        SCOPED_TRACE(c.pitch);
        auto& s = rig.AddSource("one", halfSecond);
        s.pitch = c.pitch;
        s.Play();
        // Stops one frame short, to pin the end to an exact frame. At pitch 2 that is 14 frames,
        // with the position at about 0.467 s.
        Frames(c.framesUntilEnd - 1);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_NEAR(s.time(), (c.framesUntilEnd - 1) * kFrame * c.pitch, 1e-3f);
        Frames(1);
        EXPECT_FALSE(s.isPlaying());
        // The position goes back to 0 at the end; it does not stay at the clip's length.
        EXPECT_EQ(s.time(), 0.0f);
    }
}

TEST_F(NullAudio, LoopWrapsAndKeepsPlaying) {
    auto& s = rig.AddSource("loop", halfSecond, true);
    s.Play();
    Frames(36);  // 0.6 s
    EXPECT_TRUE(s.isPlaying());
    // 0.6 s into a 0.5 s loop leaves 0.1 s. The tolerance takes up the rounding of 36 added steps.
    EXPECT_NEAR(s.time(), 0.1f, 1e-3f);
}

TEST_F(NullAudio, TimeSetWhileStoppedIsWherePlayStarts) {
    auto& s = rig.AddSource("seek", halfSecond);
    s.SetTime(0.4f);
    EXPECT_FLOAT_EQ(s.time(), 0.4f);
    s.Play();
    // 0.4 s plus 5 frames is about 0.483 s, still inside the clip.
    Frames(5);
    EXPECT_TRUE(s.isPlaying());
    Frames(1);  // 0.4 + 6 frames passes 0.5
    EXPECT_FALSE(s.isPlaying());
    s.SetTime(99);  // held to the clip
    EXPECT_FLOAT_EQ(s.time(), 0.5f);
}

TEST_F(NullAudio, PlayWhilePlayingRestartsAndPauseHoldsTime) {
    auto& s = rig.AddSource("p", halfSecond);
    s.Play();
    Frames(12);
    s.Play();
    // Read before another frame runs, so the restart from 0.2 s has to take effect inside Play
    // itself.
    EXPECT_EQ(s.time(), 0.0f);
    Frames(6);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    const float held = s.time();
    // Twice the clip's length: a source that kept moving would have ended by now instead of
    // holding at about 0.1 s.
    Frames(60);
    EXPECT_FLOAT_EQ(s.time(), held);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    Frames(1);
    EXPECT_GT(s.time(), held);
}

TEST_F(NullAudio, GlobalPauseHoldsAllButSourcesThatIgnoreIt) {
    auto& game = rig.AddSource("game", halfSecond, true);
    auto& menu = rig.AddSource("menu", halfSecond, true);
    menu.ignoreListenerPause = true;
    game.Play();
    menu.Play();
    Frames(6);
    rig.audio().SetPaused(true);
    EXPECT_TRUE(rig.audio().paused());
    // It sounds on while it fades out, then holds.
    const float pausedAt = game.time();
    // Rounded up so that the whole fade has passed. The overshoot is less than one frame, which
    // the 1.5 frame tolerance below covers.
    Frames(static_cast<int>(std::ceil(AudioSystem::kPauseFadeSeconds / kFrame)));
    EXPECT_NEAR(game.time(), pausedAt + AudioSystem::kPauseFadeSeconds, 1.5f * kFrame);
    const float gameTime = game.time(), menuTime = menu.time();
    Frames(6);
    EXPECT_TRUE(game.isPlaying());  // held, not stopped
    EXPECT_FLOAT_EQ(game.time(), gameTime);
    // Holds as long as the loop does not wrap between the two readings. A longer fade or more
    // frames could carry the menu source past 0.5 s and make its later time the smaller one.
    EXPECT_GT(menu.time(), menuTime);
    rig.audio().SetPaused(false);
    Frames(1);
    EXPECT_GT(game.time(), gameTime);
}

TEST_F(NullAudio, TimeScaleZeroDoesNotFreezeSound) {
    auto& s = rig.AddSource("s", halfSecond);
    s.Play();
    rig.engine().time().SetTimeScale(0);
    // The clip needs 30 frames and one is spare. If the position followed scaled time it would
    // stay at 0 and the source would still be playing.
    Frames(31);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(NullAudio, OneShotsOverlapAndEndOnTheirOwn) {
    auto& s = rig.AddSource("shots", halfSecond, true);
    // 0.1 s is 6 frames. The main clip loops, so it cannot end by itself while the shots are
    // counted.
    auto shortClip = test::SineClip(880, 0.1f, 0.5f, 8000);
    s.Play();
    s.PlayOneShot(shortClip, 0.5f);
    Frames(3);
    s.PlayOneShot(shortClip);
    EXPECT_EQ(s.oneShotCount(), 2);
    EXPECT_EQ(rig.audio().voiceCount(), 2);  // submitted at the last frame: main + first shot
    Frames(4);                               // first one done at 6 frames
    EXPECT_EQ(s.oneShotCount(), 1);
    EXPECT_TRUE(s.isPlaying());  // the main clip is not touched
    // The second shot started after frame 3, so at frame 10 it has had 7 frames, one more than it
    // needs.
    Frames(3);
    EXPECT_EQ(s.oneShotCount(), 0);
    s.PlayOneShot(nullptr);  // missing clip: nothing
    EXPECT_EQ(s.oneShotCount(), 0);
}

TEST_F(NullAudio, StopEndsMainClipAndOneShots) {
    auto& s = rig.AddSource("s", halfSecond, true);
    s.Play();
    s.PlayOneShot(halfSecond);
    // No frame runs between Stop and the checks, so both the main clip and the shot must end at
    // once.
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.oneShotCount(), 0);
    EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(NullAudio, ChangingTheClipStopsTheMainClip) {
    auto& s = rig.AddSource("tyre", halfSecond, true);
    s.Play();
    Frames(3);
    s.clip = halfSecond;  // the same clip again: nothing changes
    EXPECT_TRUE(s.isPlaying());
    // Same length but another clip object, so it is the change of clip that stops the source, not
    // a position out of range.
    s.clip = test::SineClip(220, 0.5f, 0.5f, 8000);
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(NullAudio, PlayOnAwakeOnFirstEnableOnly) {
    auto& obj = rig.engine().CreateObject("music");
    AudioSource* s = nullptr;
    {
        // The clip and loop flag are set after AddComponent. The source may start by itself only
        // once the batch closes, when its clip is in place.
        Engine::CreationBatch batch(rig.engine());
        s = &obj.AddComponent<AudioSource>();
        s->clip = halfSecond;
        s->loop = true;
    }
    EXPECT_TRUE(s->isPlaying());
    obj.SetActive(false);  // deactivation stops it
    EXPECT_FALSE(s->isPlaying());
    obj.SetActive(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullAudio, InactiveSourceIgnoresPlay) {
    auto& s = rig.AddSource("click", halfSecond);
    s.object().SetActive(false);
    s.Play();
    s.PlayOneShot(halfSecond);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.oneShotCount(), 0);
    // Active again, so that the missing clip is the one reason left for Play to do nothing.
    s.object().SetActive(true);
    s.clip = nullptr;
    s.Play();  // no clip: nothing
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(NullAudio, SystemInstalledLaterAdoptsPlayingSources) {
    Engine engine;
    auto& s = engine.CreateObject("early").AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = halfSecond;
    s.Play();
    // The source is already playing when the system arrives. Unless the system picks it up,
    // nothing moves its position and it would never end.
    AudioSystem::Install(engine, {.backend = AudioBackendKind::Null});
    for (int i = 0; i < 31; ++i) engine.Frame(kFrame);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(NullAudio, ListenerVelocityFromPhysicsSteps) {
    // Physics steps of 0.02 s under 1/60 s frames: some frames have no step. Measured per step the
    // velocity is steady; per frame it would read 0 in those frames.
    auto& l = rig.listener();
    l.updateVelocityInPhysicsStep = true;
    struct Mover : Component {
        // 0.2 units in a step of 0.02 s is the 10 units per second expected below.
        void OnPhysicsStep() override { transform().Translate(Vec3(0, 0, 10 * 0.02f), Space::World); }
    };
    l.object().AddComponent<Mover>();
    for (int i = 0; i < 30; ++i) {
        rig.engine().Frame(kFrame);
        // Passes over the first three frames, 0.05 s, which have room for just two physics steps,
        // so that the measured velocity can settle.
        if (i > 2) {
            EXPECT_NEAR(l.velocity().z, 10.0f, 1e-3f) << "frame " << i;
        }
    }
}

TEST_F(NullAudio, NonFiniteSettingsSilenceTheSourceAndKeepTime) {
    auto& s = rig.AddSource("bad", halfSecond, true);
    s.spatialBlend = 1;
    s.Play();
    s.volume = NAN;
    s.pitch = INFINITY;
    s.transform().SetPosition(Vec3(NAN, 0, 0));
    Frames(3);
    // An exact 0 also rules out NaN, which compares unequal to everything.
    EXPECT_EQ(s.mixedGain(), 0.0f);
    EXPECT_TRUE(std::isfinite(s.mixedPitch()));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(std::isfinite(s.time()));
}

TEST(AudioBackendChoice, AutoAndDeviceNeverFailForLackOfASoundCard) {
    for (AudioBackendKind kind : {AudioBackendKind::Auto, AudioBackendKind::Device}) {
        Engine engine;
        auto& audio = AudioSystem::Install(engine, {.backend = kind});
        // Which of the two comes up depends on the machine, so both are accepted. What follows has
        // to hold for either.
        EXPECT_TRUE(audio.backendKind() == AudioBackendKind::Device ||
                    audio.backendKind() == AudioBackendKind::Null);
        EXPECT_TRUE(audio.RenderSamples(64).empty());
        auto& s = engine.CreateObject("s").AddComponent<AudioSource>();
        s.clip = test::SineClip(440, 0.1f);
        s.Play();
        for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
        EXPECT_FALSE(s.isPlaying());
    }
}

TEST(AudioBackendChoice, UnusableLoopbackSettingsFallBackToNullWithAWarning) {
    // Must exist before Install, which is where the warning is logged.
    ScopedLogCapture log;
    Engine engine;
    auto& audio =
        AudioSystem::Install(engine, {.backend = AudioBackendKind::Loopback, .loopbackSampleRate = 7});
    EXPECT_EQ(audio.backendKind(), AudioBackendKind::Null);
    EXPECT_TRUE(log->Contains("loopback format stereo float at 7 Hz is not supported", LogLevel::Warning));
    EXPECT_TRUE(audio.RenderSamples(16).empty());
}

}  // namespace
