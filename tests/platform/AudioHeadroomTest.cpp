// The master limiter: its bound on OpenAL's panning holds in every direction, it turns a pile-up
// down so the rendered sum stays under full scale, and it leaves a quiet mix alone.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioMix.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Loudness.h"
#include "platform/core/SceneObject.h"
#include "support/AudioProbe.h"

using namespace eng;

namespace {

std::vector<float> Settled(const std::vector<float>& stereo, int channel) {
    auto c = test::Channel(stereo, channel);
    return std::vector<float>(c.begin() + std::min<size_t>(c.size(), 2400), c.end());
}

TEST(AudioHeadroom, ChannelBoundCoversOpenALPanningAllAround) {
    test::LoopbackRig rig;
    ASSERT_EQ(rig.audio().backendKind(), AudioBackendKind::Loopback);
    const auto tone = test::SineClip(440, 1.0f, 0.5f);
    for (int degrees = 0; degrees < 360; degrees += 10) {
        SCOPED_TRACE(degrees);
        const float a = static_cast<float>(degrees) * 3.14159265f / 180.0f;
        const Vec3 direction(std::sin(a), 0, std::cos(a));  // x right, z ahead
        auto& s = rig.AddSource3D("tone", tone, direction);
        s.Play();
        auto out = rig.Run(0.2);
        for (int c = 0; c < 2; ++c)
            EXPECT_LE(test::Peak(Settled(out, c)), 0.5f * audio::ChannelGainBound(direction, c) + 0.005f)
                << "channel " << c;
        s.Stop();
        rig.Run(0.05);
    }
}

TEST(AudioHeadroom, LimiterGainFollowsTheWorstCaseSum) {
    const AudioClipPtr loud = test::SineClip(440, 0.1f, 0.8f);
    auto voice = [&](float gain, Vec3 direction, bool paused = false) {
        VoiceMix v;
        v.clip = &loud;
        v.gain = gain;
        v.direction = direction;
        v.paused = paused;
        return v;
    };
    struct Case {
        const char* what;
        std::vector<VoiceMix> voices;
        int maxVoices;
        float gain;
    };
    const Vec3 ahead(0, 0, 1), left(-1, 0, 0);
    const Case cases[] = {
        {"one centred voice fits", {voice(1, ahead)}, 64, 1},
        // 3 × 0.8 × 0.6 = 1.44 on each channel
        {"three centred voices", {voice(1, ahead), voice(1, ahead), voice(1, ahead)}, 64, 0.89f / 1.44f},
        // 0.8 × 1 on the left alone
        {"hard left", {voice(1, left)}, 64, 1},
        {"hard left twice", {voice(1, left), voice(1, left)}, 64, 0.89f / 1.6f},
        {"paused voices do not count",
         {voice(1, ahead), voice(1, ahead, true), voice(1, ahead, true)},
         64,
         1},
        {"only as many as the backend sounds", {voice(1, ahead), voice(1, ahead), voice(0.1f, ahead)}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(audio::HeadroomGain(c.voices, AudioSystem::kMixCeiling, c.maxVoices), c.gain, 1e-4f);
    }
}

TEST(AudioHeadroom, APileUpRendersUnderFullScaleAndTheMixRecovers) {
    test::LoopbackRig rig;
    ASSERT_EQ(rig.audio().backendKind(), AudioBackendKind::Loopback);
    // Eight full-scale tones in step: 8 × 0.6 = 4.8 per channel without the limiter.
    const auto tone = test::SineClip(220, 1.0f, 1.0f);
    std::vector<AudioSource*> all;
    for (int i = 0; i < 8; ++i) all.push_back(&rig.AddSource("tone", tone, true));
    for (AudioSource* s : all) s->Play();
    const auto level = audio::MeasureStereo(rig.Run(0.5), rig.sampleRate());
    EXPECT_EQ(level.clipped, 0);
    EXPECT_LT(level.peakDb, 0.0f);
    EXPECT_GT(level.peakDb, -3.0f) << "turned down no more than needed";
    // One tone left: the limiter lets go and it plays at its own level (0.6).
    for (size_t i = 1; i < all.size(); ++i) all[i]->Stop();
    rig.Run(1.0);
    EXPECT_FLOAT_EQ(rig.audio().headroomGain(), 1.0f);
    EXPECT_NEAR(test::Peak(Settled(rig.Run(0.2), 0)), 0.6f, 0.03f);
}

}  // namespace
