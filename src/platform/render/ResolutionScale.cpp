#include "platform/render/ResolutionScale.h"

#include <algorithm>

namespace eng {

namespace {
// Past these multiples of the target interval a window of frames is slow, or has room.
constexpr float kSlow = 1.12f;
constexpr float kRoom = 1.04f;
constexpr float kDown = 0.85f;
constexpr float kUp = 1.06f;
constexpr int kCalmWindowsToRise = 3;
constexpr int kCeilingFrames = 600;
// A verdict every kWindow frames, or sooner once this much time has passed: at 7 frames a
// second twenty frames would be three seconds of a stuttering race.
constexpr float kVerdictSeconds = 0.33f;
constexpr int kMinFrames = 3;
// Longer than this between two frames is no frame of the scene's (a hidden page, a load).
constexpr float kGapSeconds = 0.5f;
}  // namespace

void ResolutionScale::SetFloor(float floor) {
    floor_ = std::clamp(floor, 0.05f, 1.0f);
    scale_ = std::clamp(scale_, floor_, 1.0f);
}

float ResolutionScale::Frame(float seconds) {
    if (!(seconds > 0) || seconds > kGapSeconds) return scale_;
    if (ceilingFrames_ > 0 && --ceilingFrames_ == 0) ceiling_ = 1.0f;
    sum_ += seconds;
    if (++frames_ < kWindow && (sum_ < kVerdictSeconds || frames_ < kMinFrames)) return scale_;
    const float mean = sum_ / static_cast<float>(frames_);
    sum_ = 0;
    frames_ = 0;
    if (mean > targetSeconds * kSlow) {
        calmWindows_ = 0;
        if (atFloor()) {
            ++slowAtFloor_;
        } else {
            ceiling_ = std::max(floor_, scale_ * 0.97f);
            ceilingFrames_ = kCeilingFrames;
            scale_ = std::max(floor_, scale_ * kDown);
        }
        return scale_;
    }
    slowAtFloor_ = 0;
    if (mean < targetSeconds * kRoom) {
        if (++calmWindows_ >= kCalmWindowsToRise) {
            calmWindows_ = 0;
            scale_ = std::clamp(scale_ * kUp, floor_, std::max(floor_, ceiling_));
        }
    } else {
        calmWindows_ = 0;
    }
    return scale_;
}

}  // namespace eng
