#pragma once
#include <cstdint>

namespace eng {

// Frame and physics clocks. Scaled time stops at a time scale of 0; real time does not.
class Time {
public:
    // Scaled duration of the current frame (0 while the time scale is 0).
    float frameTime() const { return frameTime_; }
    float unscaledFrameTime() const { return unscaledFrameTime_; }
    float physicsStep() const { return physicsStep_; }
    void SetPhysicsStep(float seconds) { physicsStep_ = seconds > 0 ? seconds : physicsStep_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    // Scaled seconds since the active scene was loaded. Inside a physics step this is the
    // physics clock (the start of the current step), so step code sees step-exact times.
    float sinceLevelLoad() const {
        return static_cast<float>(inPhysicsStep_ ? physicsSinceLoad_ : frameSinceLoad_);
    }
    // Scaled seconds since start (the clock of timed waits).
    double time() const { return scaledTime_; }
    double realSinceStartup() const { return realTime_; }
    uint64_t frameCount() const { return frameCount_; }
    uint64_t physicsStepCount() const { return physicsSteps_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    // The number the running physics step will have when it is done (physicsStepCount() + 1
    // while it runs).
    uint64_t runningStep() const { return runningStep_; }
    // How far the frame has gone past the last physics step, in steps (0..1): where between the
    // last two steps' poses things are drawn.
    float stepFraction() const { return stepFraction_; }
    // Longest frame the loop accepts; a longer one (a hitch, a breakpoint) is shortened to this.
    float maxFrameTime = 0.25f;

private:
    friend class Engine;
    float frameTime_ = 0;
    float unscaledFrameTime_ = 0;
    float physicsStep_ = 0.02f;
    float timeScale_ = 1;
    double frameSinceLoad_ = 0;
    double physicsSinceLoad_ = 0;
    double scaledTime_ = 0;
    double realTime_ = 0;
    uint64_t frameCount_ = 0;
    uint64_t physicsSteps_ = 0;
    uint64_t runningStep_ = 0;
    float stepFraction_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace eng
