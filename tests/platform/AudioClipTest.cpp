// Clips from code and from WAV files, and the mix maths (distance, blend, Doppler).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMix.h"
#include "platform/core/Log.h"

using namespace eng;

namespace {

// Builds clips from sample vectors, from deferred makers and from WAV bytes, then checks their
// samples, names and error texts; the last tests check the distance, blend and Doppler arithmetic
// on plain values. The WAV inputs are composed in memory: fixed-width little-endian fields are
// joined into a whole file, written to a temporary path and read back through the loader. That way
// each case can carry one odd field that no ordinary writer would produce. Tests that write files
// use a fixed name in the test binary directory and remove it at the end.
std::string TempPath(const std::string& name) {
    return std::string(KART_TEST_BINARY_DIR) + "/" + name;
}

// The temporary stream closes at the end of the statement, so the bytes are on file before the
// caller loads them. Binary mode keeps a 0x0A byte from being expanded on platforms that translate
// line ends.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lowest byte first, as RIFF stores numbers: 16 becomes 10 00 00 00 in hex. The braces pick the
// character-list constructor, so zero bytes stay in the string instead of ending it.
std::string U32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string U16(uint16_t v) {
    return {char(v), char(v >> 8)};
}

// A WAV file with the given format fields and raw data bytes.
std::string Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
    // Byte rate and frame size follow from the other fields: 16-bit stereo at 8000 Hz gives 32000
    // bytes a second and 4 bytes a frame. The six fields add up to the 16 bytes declared as the
    // chunk's size below.
    std::string fmt = U16(tag) + U16(channels) + U32(rate) + U32(rate * channels * bits / 8) +
                      U16(uint16_t(channels * bits / 8)) + U16(bits);
    std::string body =
        "WAVE" + std::string("fmt ") + U32(16) + fmt + "data" + U32(uint32_t(data.size())) + data;
    // The RIFF size counts what follows it, "WAVE" included: 4 data bytes give 4 + 8 + 16 + 8 + 4
    // = 40.
    return "RIFF" + U32(uint32_t(body.size())) + body;
}

TEST(AudioClip, CreateRejectsBadInputByName) {
    EXPECT_THROW(AudioClip::Create("x", {0.0f}, 500), std::invalid_argument);
    try {
        // The message counts samples from 0, so the NaN in second place is sample 1.
        AudioClip::Create("squeal", {0.0f, NAN}, 22050);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "audio clip 'squeal': samples: sample 1 is not a finite number");
    }
    auto clip = AudioClip::Create("ok", std::vector<float>(11025, 0.0f), 22050);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST(AudioClip, DeferredClipIsMadeOnceOnFirstUseFromAnyThread) {
    std::atomic<int> made{0};
    auto clip = AudioClip::Deferred("late", 22050, [&] {
        ++made;
        return std::vector<float>{0.25f, -0.5f, 0.125f};
    });
    EXPECT_EQ(clip->name(), "late");
    EXPECT_EQ(clip->sampleRate(), 22050);
    // Asked after the name and rate, to show that reading those does not run the maker.
    EXPECT_FALSE(clip->made());
    EXPECT_EQ(made, 0);
    std::vector<std::thread> readers;
    std::atomic<int> agreeing{0};
    // The four threads race for the first use. Each needs the full result, so a reader that saw a
    // half-made clip would lower the count.
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] { agreeing += clip->sampleCount() == 3 && clip->peak() == 0.5f ? 1 : 0; });
    for (auto& t : readers) t.join();
    EXPECT_EQ(agreeing, 4);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip->made());
    EXPECT_FLOAT_EQ(clip->samples()[1], -0.5f);

    // A maker's fault is the clip's error, never the player's crash: the clip plays as silence.
    ScopedLogCapture log;
    auto bad = AudioClip::Deferred("hiss", 22050, [] { return std::vector<float>{0.5f, NAN, INFINITY}; });
    // This first use runs the maker, so the error can be looked for only afterwards. The two bad
    // samples keep their places in the count, while the peak comes from the finite 0.5.
    EXPECT_EQ(bad->sampleCount(), 3);
    EXPECT_FLOAT_EQ(bad->peak(), 0.5f);
    EXPECT_TRUE(log->Contains("audio clip 'hiss': samples: 2 are not finite numbers", LogLevel::Error));
    auto broken =
        AudioClip::Deferred("none", 22050, []() -> std::vector<float> { throw std::runtime_error("x"); });
    EXPECT_EQ(broken->sampleCount(), 0);
    EXPECT_TRUE(log->Contains("audio clip 'none': its samples could not be made", LogLevel::Error));
    // The rate is checked when the clip is declared, not when its samples are first needed.
    EXPECT_THROW(AudioClip::Deferred("slow", 500, [] { return std::vector<float>{}; }),
                 std::invalid_argument);
}

TEST(AudioClip, WavRoundTripIsExact) {
    std::vector<float> samples = {0.0f, 0.25f, -0.5f, 1.0f, -1.0f, 0.123456f};
    auto clip = AudioClip::Create("tone", samples, 22050);
    const std::string path = TempPath("audio_roundtrip.wav");
    clip->SaveWav(path);
    auto back = AudioClip::LoadWav(path);
    EXPECT_EQ(back->name(), "audio_roundtrip");
    EXPECT_EQ(back->sampleRate(), 22050);
    ASSERT_EQ(back->sampleCount(), 6);
    // Exact equality needs the file to hold floats: 0.123456 falls between two 16-bit steps (about
    // 4045.4 / 32768).
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back->samples()[i], samples[i]);
    std::remove(path.c_str());
}

TEST(AudioClip, WavPcmFormatsMixToMono) {
    struct Case {
        const char* what;
        std::string file;
        float first, second;
    };
    // Signed formats divide by half their range: 16384 / 32768 = 0.5, and 24-bit 0xC00000 is
    // -0x400000 / 0x800000 = -0.5. 8-bit data is unsigned around 128: (192 - 128) / 128 = 0.5.
    // Stereo averages each frame, (0.5 + 0) / 2 = 0.25, so its four values make two samples.
    const Case cases[] = {
        {"16-bit mono", Wav(1, 1, 8000, 16, U16(16384) + U16(uint16_t(-16384))), 0.5f, -0.5f},
        {"8-bit mono", Wav(1, 1, 8000, 8, std::string{char(192), char(64)}), 0.5f, -0.5f},
        {"16-bit stereo averages", Wav(1, 2, 8000, 16, U16(16384) + U16(0) + U16(0) + U16(0)), 0.25f, 0.0f},
        {"24-bit mono", Wav(1, 1, 8000, 24, std::string{0, 0, 0x40} + std::string{0, 0, char(0xC0)}), 0.5f,
         -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = TempPath("audio_pcm.wav");
        WriteBytes(path, c.file);
        auto clip = AudioClip::LoadWav(path);
        ASSERT_EQ(clip->sampleCount(), 2);
        EXPECT_NEAR(clip->samples()[0], c.first, 1e-6f);
        EXPECT_NEAR(clip->samples()[1], c.second, 1e-6f);
        std::remove(path.c_str());
    }
}

TEST(AudioClip, ReadWavKeepsEveryChannelInterleaved) {
    // A recording of the game is measured per channel: left and right stay apart.
    const std::string path = TempPath("audio_stereo.wav");
    WriteBytes(path, Wav(1, 2, 8000, 16, U16(16384) + U16(uint16_t(-8192)) + U16(0) + U16(32767)));
    const WavData wav = ReadWav(path);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 8000);
    ASSERT_EQ(wav.samples.size(), 4u);
    // The largest 16-bit value stays just under 1; the tolerance is tight enough to tell it from a
    // division by 32767.
    const float expected[] = {0.5f, -0.25f, 0.0f, 32767.0f / 32768};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(wav.samples[i], expected[i], 1e-6f) << i;
    std::remove(path.c_str());
}

TEST(AudioClip, BadWavFilesNameFileFieldAndValue) {
    struct Case {
        std::string bytes;
        std::string message;  // after "<path>: "
    };
    // The last case declares 4 bytes, just enough for "WAVE", so the file is valid as far as it
    // goes but holds no chunks.
    const Case cases[] = {
        {"not a wav file at all", "header: not a RIFF/WAVE file"},
        {Wav(1, 1, 8000, 12, "xx"), "fmt: bits per sample 12 is not supported"},
        {Wav(2, 1, 8000, 16, "xx"), "fmt: format tag 2 is not PCM (1) or float (3)"},
        {Wav(1, 0, 8000, 16, "xx"), "fmt: channel count is 0"},
        {Wav(1, 1, 50, 16, "xx"), "fmt: sample rate 50 is outside 1000..192000 Hz"},
        {"RIFF" + U32(4) + "WAVE", "fmt: chunk is missing"},
    };
    const std::string path = TempPath("audio_bad.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WriteBytes(path, c.bytes);
        try {
            AudioClip::LoadWav(path);
            // Does not leave the test, so the remaining cases still run and the file is removed.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), path + ": " + c.message);
        }
    }
    std::remove(path.c_str());
    EXPECT_THROW(AudioClip::LoadWav(TempPath("no_such_file.wav")), std::runtime_error);
}

TEST(AudioMix, DistanceAttenuation) {
    struct Case {
        float distance, min, max, gain;
    };
    // Gain is min / distance with the distance held between min and max: 2 / 10 = 0.2, distance 0
    // counts as 1, and 1000 is held at 100, giving 0.01.
    for (Case c : {Case{0, 1, 500, 1}, Case{1, 1, 500, 1}, Case{2, 1, 500, 0.5f}, Case{10, 2, 500, 0.2f},
                   Case{1000, 1, 100, 0.01f}}) {
        EXPECT_FLOAT_EQ(audio::DistanceAttenuation(c.distance, c.min, c.max), c.gain) << c.distance;
    }
}

TEST(AudioMix, SpatialBlendAndDoppler) {
    audio::ListenerPose ears;
    audio::SourcePose src;
    src.position = {0, 0, 4};
    // 2D: no attenuation, centred ahead, no Doppler even when moving.
    src.velocity = {0, 0, -34.3f};
    audio::Spatial flat = audio::Spatialize(ears, src, 343);
    EXPECT_FLOAT_EQ(flat.gain, 1);
    EXPECT_FLOAT_EQ(flat.dopplerPitch, 1);
    // Half 3D: half-way between 1 and 1/4.
    src.spatialBlend = 0.5f;
    // 1 + 0.5 × (0.25 - 1) = 0.625.
    EXPECT_FLOAT_EQ(audio::Spatialize(ears, src, 343).gain, 0.625f);
    // Full 3D; a source moving away, and a listener moving towards a still source.
    src.spatialBlend = 1;
    src.velocity = {0, 0, 34.3f};
    // 34.3 is a tenth of the speed of sound, so a receding source gives 343 / (343 + 34.3).
    EXPECT_NEAR(audio::Spatialize(ears, src, 343).dopplerPitch, 1 / 1.1f, 1e-5f);
    // Stilled so that the listener's motion alone sets the next factor, (343 + 34.3) / 343.
    src.velocity = {};
    ears.velocity = {0, 0, 34.3f};
    EXPECT_NEAR(audio::Spatialize(ears, src, 343).dopplerPitch, 1.1f, 1e-5f);
    // Absurd speeds are held: the factor stays within [1/3, 3].
    ears.velocity = {0, 0, 1e6f};
    // 1.5 is what a listener held to half the speed of sound gives: (343 + 171.5) / 343. The outer
    // limit of 3 takes a source approaching at that speed as well, 1.5 / 0.5.
    EXPECT_NEAR(audio::Spatialize(ears, src, 343).dopplerPitch, 1.5f, 1e-5f);
}

}  // namespace
