// RIFF/WAVE reading and writing for AudioClip.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace eng {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// Stands for a wrapper, not a sample type: ParseFormat replaces it with the tag from the
// sub-format, so DecodeSample never meets this value.
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Ends a load or save with one message, such as "a.wav: fmt: channel count is 0". It never
// returns, so the code after a failed check can rely on the condition holding.
[[noreturn]] void Fail(const std::string& path, const std::string& field, const std::string& what) {
    throw std::runtime_error(path + ": " + field + ": " + what);
}

// Builds the value from little-endian bytes, so neither the alignment of `p` nor the machine's
// byte order matters: 44 AC 00 00 gives 44100. The top byte is made unsigned first to keep bit 31
// out of signed arithmetic. The caller must make sure that four bytes are readable.
uint32_t ReadU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bits = 0;
};

// One sample of one channel as a float in [-1, 1].
float DecodeSample(const uint8_t* p, const Format& f) {
    // Floats pass through as stored, with no limit on their range; ReadWav turns away those that
    // are not finite. The copy is needed because `p` may not be aligned for a float.
    if (f.tag == kFormatFloat) {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    switch (f.bits) {
        case 8:
            // 8-bit samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255 about
            // 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(ReadU16(p)) / 32768.0f;
        case 24: {
            // The bytes go into the top of the word so that the shift back down copies the sign:
            // 00 00 80 becomes 0x80000000, then -8388608, and so -1.
            int32_t v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (uint32_t(p[2]) << 24)) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        // Only 32 bits can arrive here, since ParseFormat lets through no other depth.
        default:
            return static_cast<float>(static_cast<int32_t>(ReadU32(p))) / 2147483648.0f;
    }
}

// Checks all that later code divides by or switches on: a returned Format has at least one channel
// and a whole, nonzero number of bytes per sample. The caller must already know that `size` bytes
// lie inside the file.
Format ParseFormat(const std::string& path, const uint8_t* p, uint32_t size) {
    if (size < 16) Fail(path, "fmt", "chunk of " + std::to_string(size) + " bytes is shorter than 16");
    Format f;
    f.tag = ReadU16(p);
    f.channels = ReadU16(p + 2);
    f.sampleRate = ReadU32(p + 4);
    f.bits = ReadU16(p + 14);
    if (f.tag == kFormatExtensible) {
        // The sub-format begins at byte 24, so reading its first two bytes takes a chunk of at
        // least 26.
        if (size < 26)
            Fail(path, "fmt", "extensible format chunk of " + std::to_string(size) + " bytes is too short");
        f.tag = ReadU16(p + 24);  // first two bytes of the sub-format GUID
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat)
        Fail(path, "fmt", "format tag " + std::to_string(f.tag) + " is not PCM (1) or float (3)");
    if (f.channels == 0) Fail(path, "fmt", "channel count is 0");
    bool bitsOk =
        f.tag == kFormatFloat ? f.bits == 32 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!bitsOk) Fail(path, "fmt", "bits per sample " + std::to_string(f.bits) + " is not supported");
    if (f.sampleRate < uint32_t(AudioClip::kMinSampleRate) ||
        f.sampleRate > uint32_t(AudioClip::kMaxSampleRate))
        Fail(path, "fmt",
             "sample rate " + std::to_string(f.sampleRate) + " is outside " +
                 std::to_string(AudioClip::kMinSampleRate) + ".." +
                 std::to_string(AudioClip::kMaxSampleRate) + " Hz");
    return f;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Copies exactly four characters, without the ending zero, so `tag` must have at least four.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

// Loads the file into memory, walks its chunks to find the format and the samples, and decodes
// only after the walk. Samples come back interleaved, as in the file; any problem throws through
// Fail.
WavData ReadWav(const std::string& path) {
    // Devices and pipes never end (/dev/zero) or wait for a writer (a FIFO); a folder is no file.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        Fail(path, "file", std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) Fail(path, "file", "cannot be read: not a regular file");
    // The format's sizes are 32-bit: no WAVE file is longer.
    constexpr uint64_t kMostBytes = uint64_t{1} << 32;
    if (static_cast<uint64_t>(st.st_size) > kMostBytes)
        Fail(path, "file", std::to_string(st.st_size) + " bytes, more than a WAVE file can hold");
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "file", "cannot be opened");
    // Its size when it was looked at, and no more: a file that grows meanwhile is cut there.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank or a read that stopped early leaves fewer bytes. The bounds below use the
    // count really read, and an empty file fails the header check.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        Fail(path, "header", "not a RIFF/WAVE file");

    Format format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    size_t pos = 12;
    // A chunk is a 4-byte tag, a 4-byte size and a body. Fewer than 8 bytes at the end cannot hold
    // a header and are ignored. Other tags are passed over, and a repeated "fmt " or "data"
    // replaces the earlier one.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = ReadU32(chunk + 4);
        size_t available = bytes.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Unlike cut-off samples, a cut-off format is an error: ParseFormat relies on `size`
            // to bound its reads.
            if (size > available) Fail(path, "fmt", "chunk runs past the end of the file");
            format = ParseFormat(path, chunk + 8, size);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A writer that was cut off leaves a size past the end; keep what is there.
            data = chunk + 8;
            dataSize = static_cast<uint32_t>(std::min<size_t>(size, available));
        }
        pos += 8 + size + (size & 1u);
    }
    // Checked after the walk, so the two chunks may come in either order.
    if (!haveFormat) Fail(path, "fmt", "chunk is missing");
    if (!data) Fail(path, "data", "chunk is missing");

    const size_t bytesPerSample = format.bits / 8;
    const size_t frameBytes = bytesPerSample * format.channels;
    // Division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame, give
    // 2 frames and 4 samples. ParseFormat has ruled out a zero divisor.
    const size_t frames = dataSize / frameBytes;
    WavData out;
    out.channels = format.channels;
    out.sampleRate = static_cast<int>(format.sampleRate);
    out.samples.resize(frames * format.channels);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        float v = DecodeSample(data + i * bytesPerSample, format);
        // Can fail only for float files. The number reported is the frame: in stereo, index 5 is
        // reported as sample 2.
        if (!std::isfinite(v))
            Fail(path, "data", "sample " + std::to_string(i / format.channels) + " is not a finite number");
        out.samples[i] = v;
    }
    return out;
}

// Averages the channels of each frame into one, so a stereo pair of 0.5 and -0.1 becomes 0.2 and
// the mix cannot exceed the loudest channel. The clip is named after the file.
AudioClipPtr AudioClip::LoadWav(const std::string& path) {
    const WavData wav = ReadWav(path);
    const size_t channels = static_cast<size_t>(wav.channels);
    std::vector<float> mono(wav.samples.size() / channels);
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (size_t c = 0; c < channels; ++c) sum += wav.samples[i * channels + c];
        mono[i] = sum / static_cast<float>(channels);
    }
    std::string name = path;
    if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    // Only the last extension goes: "sounds/engine.loop.wav" gives "engine.loop". A dot in first
    // place is kept, so ".wav" does not end up with an empty name.
    if (size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return Create(std::move(name), std::move(mono), wav.sampleRate);
}

void AudioClip::SaveWav(const std::string& path) const {
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * sizeof(float));
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. For 100
    // samples the data is 400 bytes, this field 436 and the file 444.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, kFormatFloat);
    PutU16(out, 1);
    PutU32(out, static_cast<uint32_t>(sampleRate_));
    // Bytes per second, then bytes per frame below: one channel of 4-byte floats, so 44100 Hz
    // gives 176400. Both must change if the channel count or sample type does.
    PutU32(out, static_cast<uint32_t>(sampleRate_) * 4);
    PutU16(out, 4);
    PutU16(out, 32);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    // The floats are copied in memory order, which matches the little-endian format only on a
    // little-endian machine.
    const auto* raw = reinterpret_cast<const uint8_t*>(samples_.data());
    out.insert(out.end(), raw, raw + dataBytes);
    std::ofstream file(path, std::ios::binary);
    if (!file) Fail(path, "file", "cannot be written");
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) Fail(path, "file", "write failed");
}

}  // namespace eng
