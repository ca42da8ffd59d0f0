/*
 * Turns recorded time-trial runs into little-endian blobs in the settings store and back, and
 * answers where a ghost is at a given time and when a run reached a given distance. Save puts a
 * run through Problem before Encode writes it; Load fetches the blob, and Decode ends with the
 * same Problem, so one rule holds for both directions. The blob has no field names, so Encode and
 * Decode must handle the same fields in the same order. PoseAt bisects the sample times and needs
 * the order Problem checks; ProgressClock bisects a running maximum it builds itself.
 */
#include "progress/Ghosts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "platform/core/Log.h"

namespace ghosts {

namespace m = eng::math;

namespace {

constexpr char kMagic[4] = {'K', 'G', 'H', 'O'};
// magic, version, flags, level, vehicle, finish time, sample count
constexpr size_t kHeaderBytes = 4 + 2 + 2 + 4 + 4 + 4 + 4;
// time, position, rotation (four 16-bit parts), progress, steer, flags
constexpr size_t kSampleBytes = 4 + 12 + 8 + 4 + 1 + 1;
// Further than any track reaches from its origin; a value beyond it was not recorded.
constexpr float kFarthest = 100000;
// The recording ends on the frame the finish is seen, on the same scene clock: a few frames at
// the slowest frame rates.
constexpr float kFinishToLastSample = 1.0f;

// These bits are part of the stored format: giving one another value would make ghosts already
// saved read differently, and no size or version test would notice.
enum Flag : uint8_t { kDrifting = 1, kDriftLeft = 2, kDriftRight = 4, kBoosting = 8, kSnap = 16 };

// Little-endian whatever the machine, so a save moves between the desktop and the browser.
class Writer {
public:
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Low byte first: 0x1234 goes out as 0x34, 0x12. U32 keeps the same order with its low half
    // first.
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v & 0xff));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v & 0xffff));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // memcpy, not std::bit_cast: the browser build's library lacks it.
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Bytes(const char* p, size_t n) { out_.append(p, n); }
    // Moves the buffer out, so it is the last call made on a Writer.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Walks the bytes without a bounds check of its own. Decode compares the blob's size with the
// header size, and then with the sample count, before it reads the part concerned.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    uint8_t U8() { return static_cast<uint8_t>(in_[at_++]); }
    uint16_t U16() {
        // Read in a statement of its own: the operands of | have no fixed order of evaluation, and
        // the low byte has to be taken first.
        const uint16_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    uint32_t U32() {
        const uint32_t lo = U16();
        // The high half is widened before the shift, as a uint16_t would be promoted to a signed
        // int and 0x8000 or more would run into its sign bit.
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    std::string_view in_;
    size_t at_ = 0;
};

// Maps -1..1 to -32767..32767, the same reach on both sides of zero. 0.5 gives 16383.5, rounded to
// 16384, which Unpacked turns into about 0.500015.
int16_t Packed(float unit) {
    return static_cast<int16_t>(std::lround(m::Clamp(unit, -1.0f, 1.0f) * 32767.0f));
}
float Unpacked(int16_t v) {
    return static_cast<float>(v) / 32767.0f;
}

bool Sane(float v) {
    return std::isfinite(v) && std::fabs(v) <= kFarthest;
}

// Empty when a run could have been recorded, else what is wrong with it.
std::string Problem(const Run& run) {
    if (run.samples.size() < 2) return "fewer than two samples";
    if (run.samples.size() > kMaxSamples)
        return std::to_string(run.samples.size()) + " samples, more than " + std::to_string(kMaxSamples);
    if (!(run.finishTime > 0) || !Sane(run.finishTime))
        return "finish time " + std::to_string(run.finishTime);
    // Below zero, so that a first sample at time 0 passes. Equal times pass as well; only a step
    // back is refused.
    float last = -1;
    for (size_t i = 0; i < run.samples.size(); ++i) {
        const Sample& s = run.samples[i];
        const std::string at = "sample " + std::to_string(i) + ": ";
        if (!Sane(s.time) || s.time < 0 || s.time < last) return at + "time out of order";
        if (!Sane(s.pose.position.x) || !Sane(s.pose.position.y) || !Sane(s.pose.position.z))
            return at + "position";
        if (!Sane(s.progress)) return at + "progress";
        // Encode and Decode scale rotations to unit length, which a quaternion near zero does not
        // allow. A length that is merely off, from 0.5 up, is accepted and rescaled.
        if (!m::IsFinite(s.pose.rotation) || glm::length(s.pose.rotation) < 0.5f) return at + "rotation";
        last = s.time;
    }
    // A best time the recording does not bear out could never be beaten, and no run would replace it.
    if (std::fabs(run.finishTime - last) > kFinishToLastSample)
        return "finish time " + std::to_string(run.finishTime) + " where the recording ends at " +
               std::to_string(last);
    return {};
}

}  // namespace

std::string Key(int32_t level, int32_t vehicle) {
    return "Level" + std::to_string(level) + "_Vehicle" + std::to_string(vehicle);
}

// Does not check the run itself: Save has had Problem bound the sample count and the rotations.
// What the loop writes per sample must add up to kSampleBytes, or Decode refuses the blob; two
// samples make 24 + 2 x 30 = 84 bytes.
std::string Encode(const Run& run) {
    Writer w;
    w.Bytes(kMagic, sizeof kMagic);
    w.U16(kFormatVersion);
    w.U16(0);
    w.I32(run.level);
    w.I32(run.vehicle);
    w.F32(run.finishTime);
    w.U32(static_cast<uint32_t>(run.samples.size()));
    for (const Sample& s : run.samples) {
        w.F32(s.time);
        w.F32(s.pose.position.x);
        w.F32(s.pose.position.y);
        w.F32(s.pose.position.z);
        const eng::Quat q = m::Normalize(s.pose.rotation);
        w.I16(Packed(q.w));
        w.I16(Packed(q.x));
        w.I16(Packed(q.y));
        w.I16(Packed(q.z));
        w.F32(s.progress);
        // One signed byte: -1 becomes -127, and 0.5 becomes 63.5, rounded to 64, which reads back
        // as about 0.504. The clamp keeps the product within the byte.
        w.U8(static_cast<uint8_t>(
            static_cast<int8_t>(std::lround(m::Clamp(s.pose.steer, -1.0f, 1.0f) * 127))));
        uint8_t flags = 0;
        if (s.pose.drifting) flags |= kDrifting;
        // Only the sign of driftDir is kept, so at most one of the two direction bits is set.
        if (s.pose.driftDir < 0) flags |= kDriftLeft;
        if (s.pose.driftDir > 0) flags |= kDriftRight;
        if (s.pose.boosting) flags |= kBoosting;
        if (s.snap) flags |= kSnap;
        w.U8(flags);
    }
    return w.take();
}

std::optional<Run> Decode(std::string_view bytes, std::string* why) {
    auto fail = [&](const std::string& what) -> std::optional<Run> {
        if (why) *why = what;
        return std::nullopt;
    };
    // The size is tested first, so neither the memcmp nor the header reads below can run past a
    // short blob.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("not a recorded run");
    Reader r(bytes.substr(sizeof kMagic));
    const uint16_t version = r.U16();
    if (version != kFormatVersion)
        return fail("format version " + std::to_string(version) + ", not " + std::to_string(kFormatVersion));
    (void)r.U16();  // flags: none in this version
    Run run;
    run.level = r.I32();
    run.vehicle = r.I32();
    run.finishTime = r.F32();
    const uint32_t count = r.U32();
    // Bounded before it is used: where size_t has 32 bits, a huge count could wrap the product
    // below, pass the size test and reach resize.
    if (count > kMaxSamples)
        return fail(std::to_string(count) + " samples, more than " + std::to_string(kMaxSamples));
    if (bytes.size() != kHeaderBytes + count * kSampleBytes)
        return fail(std::to_string(bytes.size()) + " bytes for " + std::to_string(count) + " samples");
    run.samples.resize(count);
    for (Sample& s : run.samples) {
        s.time = r.F32();
        s.pose.position.x = r.F32();
        s.pose.position.y = r.F32();
        s.pose.position.z = r.F32();
        s.pose.rotation.w = Unpacked(r.I16());
        s.pose.rotation.x = Unpacked(r.I16());
        s.pose.rotation.y = Unpacked(r.I16());
        s.pose.rotation.z = Unpacked(r.I16());
        s.progress = r.F32();
        s.pose.steer = static_cast<float>(static_cast<int8_t>(r.U8())) / 127.0f;
        const uint8_t flags = r.U8();
        s.pose.drifting = flags & kDrifting;
        s.pose.driftDir = static_cast<int8_t>(flags & kDriftLeft ? -1 : flags & kDriftRight ? 1 : 0);
        s.pose.boosting = flags & kBoosting;
        s.snap = flags & kSnap;
        // The 16-bit rounding leaves the length slightly off 1. A rotation too short to scale
        // stays as it is, for Problem to refuse below.
        if (glm::length(s.pose.rotation) >= 0.5f) s.pose.rotation = m::Normalize(s.pose.rotation);
    }
    if (std::string problem = Problem(run); !problem.empty()) return fail(problem);
    return run;
}

std::optional<Run> Load(const eng::SettingsStore& store, int32_t level, int32_t vehicle) {
    const std::string key = Key(level, vehicle);
    std::optional<std::string> bytes;
    try {
        bytes = store.GetBlob(kTable, key);
    } catch (const eng::StoreError& e) {
        eng::Log::Error("progress: the ghost '", key, "' cannot be read: ", e.what());
        return std::nullopt;
    }
    if (!bytes) return std::nullopt;
    // Once per run of the game: the next finished time trial replaces it anyway.
    auto ignore = [&key](const std::string& why) {
        // One set shared by all calls of Load. The entry is key plus reason, so the same ghost is
        // reported again when it fails for another reason.
        static std::set<std::string> reported;
        if (reported.insert(key + why).second)
            eng::Log::Warning("progress: the ghost '", key, "' is ignored (", why,
                              "); the next finished run replaces it");
        return std::optional<Run>();
    };
    std::string why;
    std::optional<Run> run = Decode(*bytes, &why);
    if (!run) return ignore(why);
    // The blob names its own level and vehicle, so a run stored under another pair's key is caught
    // here.
    if (run->level != level || run->vehicle != vehicle)
        return ignore("it was recorded for level " + std::to_string(run->level) + " and vehicle " +
                      std::to_string(run->vehicle));
    return run;
}

bool Save(eng::SettingsStore& store, const Run& run) {
    const std::string key = Key(run.level, run.vehicle);
    if (std::string problem = Problem(run); !problem.empty()) {
        eng::Log::Error("progress: the ghost '", key, "' was not saved: ", problem);
        return false;
    }
    try {
        store.SetBlob(kTable, key, Encode(run));
    } catch (const eng::StoreError& e) {
        eng::Log::Error("progress: the ghost '", key, "' was not saved: ", e.what());
        return false;
    }
    return true;
}

Pose PoseAt(const Run& run, float time) {
    if (run.samples.empty()) return {};
    const auto& s = run.samples;
    // The first sample later than `time`; the one before it is where the ghost is.
    auto next =
        std::upper_bound(s.begin(), s.end(), time, [](float t, const Sample& x) { return t < x.time; });
    const Sample& a = next == s.begin() ? *next : *(next - 1);
    Pose p = a.pose;
    // Nothing to blend before the first sample, after the last, or ahead of a respawn: there the
    // ghost holds the earlier pose until the snap's time and then jumps.
    if (next == s.begin() || next == s.end() || next->snap) return p;
    const Sample& b = *next;
    const float span = b.time - a.time;
    // In an ordered run the span is positive, as `next` is later than `time` and `a` is not.
    // Between samples at 1.0 and 1.1, time 1.025 gives t = 0.25.
    const float t = span > 0 ? (time - a.time) / span : 1.0f;
    p.position = m::Lerp(a.pose.position, b.pose.position, t);
    p.rotation = m::Blend(a.pose.rotation, b.pose.rotation, t);
    p.steer = m::Lerp(a.pose.steer, b.pose.steer, t);
    return p;
}

ProgressClock::ProgressClock(const Run& run) : run_(&run) {
    furthest_.reserve(run.samples.size());
    float most = -std::numeric_limits<float>::infinity();
    // Progress 0, 10, 6, 14 gives 0, 10, 10, 14: never falling, as the bisection in TimeAt
    // requires, with one entry per sample so that the indices match.
    for (const Sample& s : run.samples) furthest_.push_back(most = std::max(most, s.progress));
}

float ProgressClock::TimeAt(float progress) const {
    const auto& s = run_->samples;
    if (s.empty()) return run_->finishTime;
    // The run may fall back (a spin, a respawn): the first time it got this far counts, which is
    // where its furthest progress so far first reaches `progress`.
    const auto it = std::lower_bound(furthest_.begin(), furthest_.end(), progress);
    if (it == furthest_.end()) return run_->finishTime;
    const size_t i = static_cast<size_t>(it - furthest_.begin());
    if (i == 0) return s.front().time;
    // It crossed `progress` between these two: the one before had not got that far.
    const Sample& a = s[i - 1];
    const Sample& b = s[i];
    if (b.snap || b.progress <= a.progress) return b.time;
    // With progress 0, 10, 6, 14, asking for 12 finds index 3. The blend uses the samples' own
    // progress and not the maximum: (12 - 6) / (14 - 6) = 0.75 of the way from the third sample to
    // the fourth.
    return m::Lerp(a.time, b.time, (progress - a.progress) / (b.progress - a.progress));
}

}  // namespace ghosts
