#pragma once
// Recorded runs of the time trial: the best run of each level with each vehicle, kept as state
// (where the kart was and what it was doing, never the inputs that drove it), so a ghost plays the
// same after a tuning change and in the browser as on the desktop.
//
// Stored in the save's table "ghosts", one blob per level and vehicle, with a format version: a
// ghost of another version, or one that does not read back whole, counts as none (logged once) and
// is replaced by the next finished run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/store/SettingsStore.h"

namespace ghosts {

inline constexpr const char* kTable = "ghosts";
inline constexpr uint16_t kFormatVersion = 1;
// About seven minutes at the slowest rate: far longer than a time trial runs, and under 130 KB.
inline constexpr size_t kMaxSamples = 4096;
// The free-mode arena is level 0 here; levels 1 to 11 are themselves.
inline constexpr int32_t kArena = 0;

// What a ghost shows at one moment.
struct Pose {
    eng::Vec3 position{0.0f};
    eng::Quat rotation{1, 0, 0, 0};
    float steer = 0;  // visual steering, -1 (left) .. 1
    bool drifting = false;
    int8_t driftDir = 0;  // -1 left, 1 right, 0 none
    bool boosting = false;
};

// One moment of a run.
struct Sample {
    float time = 0;      // scene seconds (the race clock the finish is timed on)
    float progress = 0;  // metres along the route
    bool snap = false;   // put here by a respawn: not blended from the sample before
    Pose pose;
};

struct Run {
    int32_t level = 0;
    int32_t vehicle = 0;          // 1-based
    float finishTime = 0;         // scene seconds at the finish
    std::vector<Sample> samples;  // in time order
};

std::string Key(int32_t level, int32_t vehicle);

std::string Encode(const Run& run);
// The run, or nullopt with the reason in `why` (an unknown version, a wrong size, values no
// recording makes).
std::optional<Run> Decode(std::string_view bytes, std::string* why = nullptr);

// The stored ghost of a level and vehicle; none when absent or unreadable (logged).
std::optional<Run> Load(const eng::SettingsStore& store, int32_t level, int32_t vehicle);
// False (logged) when the store refused it or the run is not one a ghost can be made of.
bool Save(eng::SettingsStore& store, const Run& run);

// Position and rotation blended between the samples around `time`, the rest from the earlier one;
// before the first sample the first, after the last the last.
Pose PoseAt(const Run& run, float time);
// The first moment a run reached a distance along the route, blended between samples: its first
// sample's time up to where it started, its finish time beyond its furthest point. Keeps a pointer
// to the run, which must outlive it.
class ProgressClock {
public:
    explicit ProgressClock(const Run& run);
    float TimeAt(float progress) const;

private:
    const Run* run_;
    std::vector<float> furthest_;  // the furthest progress up to each sample
};

}  // namespace ghosts
