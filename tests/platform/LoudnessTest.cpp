// The level meter the mix is judged by: known signals read known figures.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/Loudness.h"
#include "support/AudioProbe.h"

namespace {

using namespace eng::audio;

std::vector<float> Sine(float hz, float seconds, float amplitude, int rate = 48000) {
    auto clip = test::SineClip(hz, seconds, amplitude, rate);
    return {clip->samples().begin(), clip->samples().end()};
}

TEST(Loudness, KnownSignalsReadKnownFigures) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        float peakDb, rmsDb, loudnessDb;
    };
    std::vector<float> burst = Sine(1000, 2, 0.5f);
    for (size_t i = 48000; i < burst.size(); ++i) burst[i] = 0;  // 1 s of tone, 1 s of silence
    const Case cases[] = {
        // At 1 kHz the weighting is flat: a sine reads its RMS (-3 dB below its peak).
        {"1 kHz at -6 dB", Sine(1000, 1, 0.5f), -6.02f, -9.03f, -9.03f},
        {"1 kHz at -20 dB", Sine(1000, 1, 0.1f), -20, -23.01f, -23.01f},
        // The shelf lifts highs by about 4 dB, the high-pass drops rumble.
        {"6 kHz", Sine(6000, 1, 0.1f), -20, -23.01f, -19.0f},
        {"20 Hz", Sine(20, 1, 0.1f), -20, -23.01f, -37.0f},
        // Loudest window, not the average: silence after a tone does not make it quieter.
        {"tone then silence", burst, -6.02f, -12.04f, -9.03f},
        // Shorter than a window: measured over its own length.
        {"50 ms beep", Sine(1000, 0.05f, 0.5f), -6.02f, -9.03f, -9.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Level m = Measure(c.samples, 48000);
        EXPECT_NEAR(m.peakDb, c.peakDb, 0.05f);
        EXPECT_NEAR(m.rmsDb, c.rmsDb, 0.1f);
        EXPECT_NEAR(m.loudnessDb, c.loudnessDb, 1.0f);
        EXPECT_EQ(m.clipped, 0);
    }
    EXPECT_EQ(Measure({}, 48000).loudnessDb, kSilenceDb);
}

TEST(Loudness, StereoPowersAddAndClippingIsCountedBySecond) {
    // The same tone on both channels reads 3 dB louder than on one.
    const std::vector<float> mono = Sine(1000, 1, 0.25f);
    std::vector<float> both, left;
    for (float v : mono) both.insert(both.end(), {v, v}), left.insert(left.end(), {v, 0});
    EXPECT_NEAR(MeasureStereo(both, 48000).loudnessDb - MeasureStereo(left, 48000).loudnessDb, 3.01f, 0.05f);

    // Full-scale samples in the first and the third second, fed in small blocks as a session is.
    std::vector<float> s(48000 * 2 * 3, 0.1f);
    s[100] = 1.0f;
    s[101] = -1.2f;
    s[48000 * 2 * 2 + 7] = 1.0f;
    LoudnessMeter meter(48000, 2);
    for (size_t at = 0; at < s.size(); at += 1600)
        meter.Add(std::span<const float>(s).subspan(at, std::min<size_t>(1600, s.size() - at)));
    const Level m = meter.Result();
    EXPECT_EQ(m.clipped, 3);
    EXPECT_EQ(m.clippedSeconds, 2);
    EXPECT_NEAR(m.seconds, 3.0, 1e-9);
    EXPECT_NEAR(m.peakDb, GainToDb(1.2f), 1e-3f);
}

}  // namespace
