// The synthesized clips: sane samples, seamless loops, clean one-shot edges, determinism, and the
// engine loop behaving under pitch the way the kart audio relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/audio/SoundBank.h"
#include "content/audio/Synth.h"
#include "platform/audio/Loudness.h"
#include "support/AudioProbe.h"

namespace {

using eng::AudioClipPtr;

const content::SoundBank& Bank() {
    return content::Sounds();
}

// RMS of `seconds` at the start or the end of a clip.
float EdgeRms(const eng::AudioClip& c, float seconds, bool atEnd) {
    auto s = c.samples();
    size_t n = std::min(s.size(), static_cast<size_t>(seconds * float(c.sampleRate())));
    return test::Rms(atEnd ? s.last(n) : s.first(n));
}

TEST(SoundBank, EveryClipIsAudibleFiniteAndInRange) {
    std::set<std::string> names;
    for (const AudioClipPtr& c : Bank().all()) {
        ASSERT_TRUE(c);
        SCOPED_TRACE(c->name());
        EXPECT_TRUE(names.insert(c->name()).second) << "duplicate name";
        EXPECT_GT(c->length(), 0.03f);
        EXPECT_GT(test::Rms(c->samples()), 0.05f);
        for (float v : c->samples()) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f);
        }
        EXPECT_EQ(Bank().Find(c->name()), c);
    }
    EXPECT_EQ(names.size(), 22u);
    EXPECT_EQ(Bank().Find("no such sound"), nullptr);
}

TEST(SoundBank, EveryClipSitsAtTheLoudnessTargetWithHeadroom) {
    // Made at one loudness, so the mix sets levels by volume alone; a clip too sharp to reach it
    // stops at the peak ceiling instead, never above.
    using content::synth::kPeakCeilingDb, content::synth::kTargetLoudnessDb;
    for (const AudioClipPtr& c : Bank().all()) {
        SCOPED_TRACE(c->name());
        const eng::audio::Level m = eng::audio::Measure(c->samples(), c->sampleRate());
        EXPECT_LE(m.peakDb, kPeakCeilingDb + 0.01f);
        EXPECT_LE(m.loudnessDb, kTargetLoudnessDb + 0.01f);
        if (m.peakDb < kPeakCeilingDb - 0.01f) {
            EXPECT_NEAR(m.loudnessDb, kTargetLoudnessDb, 0.01f);
        }
        // Peak-limited clips still come close: none is left much quieter than the rest.
        EXPECT_GT(m.loudnessDb, kTargetLoudnessDb - 4) << "peak " << m.peakDb;
    }
}

// An offset wastes headroom and thumps wherever a clip starts, stops or is paused.
TEST(SoundBank, NoClipCarriesAnOffset) {
    for (const AudioClipPtr& c : Bank().all()) {
        SCOPED_TRACE(c->name());
        double sum = 0;
        for (float v : c->samples()) sum += v;
        const double mean = sum / double(c->sampleCount());
        EXPECT_LT(std::fabs(mean), 0.002 * test::Rms(c->samples()));
    }
}

TEST(SoundBank, LoopsJoinWithoutAJumpOrAGap) {
    for (const AudioClipPtr& c : Bank().loops()) {
        SCOPED_TRACE(c->name());
        auto s = c->samples();
        // The step from the last sample back to the first is no bigger than steps inside the clip...
        EXPECT_LE(std::fabs(s.back() - s.front()), test::MaxStep(s));
        // ...and the sound does not fade out and in around it (a gap at every repeat).
        const float whole = test::Rms(s);
        EXPECT_GT(EdgeRms(*c, 0.05f, false), 0.25f * whole);
        EXPECT_GT(EdgeRms(*c, 0.05f, true), 0.25f * whole);
    }
}

TEST(SoundBank, OneShotsStartAndEndAtRest) {
    for (const AudioClipPtr& c : Bank().oneShots()) {
        SCOPED_TRACE(c->name());
        auto s = c->samples();
        EXPECT_LT(std::fabs(s.front()), 1e-3f);
        EXPECT_LT(std::fabs(s.back()), 1e-2f);
        EXPECT_LT(c->length(), 2.5f);
    }
}

TEST(SoundBank, GenerationIsDeterministic) {
    content::SoundBank again = content::GenerateSoundBank();
    auto a = Bank().all(), b = again.all();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->name());
        // The shared bank names its clips before making them: the names must be the made ones.
        EXPECT_EQ(a[i]->name(), b[i]->name());
        ASSERT_EQ(a[i]->sampleCount(), b[i]->sampleCount());
        EXPECT_TRUE(std::equal(a[i]->samples().begin(), a[i]->samples().end(), b[i]->samples().begin()));
    }
}

TEST(SoundBank, CollisionVariantsDiffer) {
    const auto& c = Bank().collisions;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NE(c[0]->name(), c[1]->name());
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_FALSE(std::equal(c[i]->samples().begin(), c[i]->samples().end(), c[j]->samples().begin()));
}

TEST(SoundBank, BeepsAndLoopsSitAtTheirNotes) {
    struct Case {
        AudioClipPtr clip;
        float hz;
    };
    for (const Case& c : {Case{Bank().engine, 110}, Case{Bank().countdownBeep, 660},
                          Case{Bank().goBeep, 1320}, Case{Bank().boostLoop, 220}}) {
        SCOPED_TRACE(c.clip->name());
        EXPECT_NEAR(test::DominantFrequency(c.clip->samples(), c.clip->sampleRate()), c.hz, 1.5f);
    }
}

TEST(SoundBank, EngineLoopFollowsPitchThroughTheMixer) {
    // The kart audio sets the engine's pitch from 0.5 to 1.5 with load; the firing note must follow.
    test::LoopbackRig rig;
    auto& engine = rig.AddSource("engine", Bank().engine, true);
    engine.Play();
    for (float pitch : {0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE(pitch);
        engine.pitch = pitch;
        rig.Run(0.1);
        auto out = test::Channel(rig.Run(0.7), 0);
        EXPECT_NEAR(test::DominantFrequency(out, rig.sampleRate()), 110 * pitch, 2.0f);
    }
}

}  // namespace
