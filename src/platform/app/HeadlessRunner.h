#pragma once
// Advances an engine at a fixed frame time with no window, audio device or GPU, so that runs are
// reproducible from a seed.
#include <functional>

#include "platform/core/Engine.h"

namespace eng {

class HeadlessRunner {
public:
    explicit HeadlessRunner(Engine& engine, float frameTime = 1.0f / 60.0f)
        : engine_(engine), frameTime_(frameTime) {}
    float frameTime() const { return frameTime_; }
    void SetFrameTime(float t) { frameTime_ = t; }
    void RunFrames(int frames);
    // Runs whole frames until `seconds` of unscaled time have passed. Both throw
    // std::invalid_argument for a negative or NaN time, or one of more than 10^12 frames.
    void RunSeconds(double seconds);
    // Runs until `done` returns true (checked after each frame) or `maxSeconds` pass; true if done.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);

private:
    Engine& engine_;
    float frameTime_;
};

}  // namespace eng
