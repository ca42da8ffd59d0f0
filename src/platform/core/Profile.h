#pragma once
// Where a frame's time goes: wall time summed per named stage of the frame and of the physics step,
// over the frames and steps that are measured. Off by default, and then a stage costs one test of
// a flag; measuring every n-th frame and step (`kart-sim bench` takes one in eight) keeps the clock
// reads off most of them.
//
//   static const eng::Stage kSync = eng::DeclareStage("sync", eng::stages::kWorld);
//   eng::StageTimer timer(engine.profile(), kSync);
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using Stage = uint16_t;

// Names a stage under `parent` (a stage of the frame or of the step, or one of their stages).
// Declaring the same name under the same parent again gives the same stage; thread-safe.
Stage DeclareStage(std::string_view name, Stage parent);

namespace stages {
// The two roots: one frame, one physics step (steps run inside the frame's "physics" stage).
inline constexpr Stage kFrame = 0;
inline constexpr Stage kStep = 1;
// The engine's own stages: fixed, so that other stages can be declared under them at any time.
inline constexpr Stage kFrameInput = 2;       // host messages and services' BeginFrame
inline constexpr Stage kFrameStarts = 3;      // OnStart
inline constexpr Stage kFramePhysics = 4;     // the physics steps
inline constexpr Stage kFrameUpdate = 5;      // OnFrame
inline constexpr Stage kFrameRoutines = 6;    // routines and delayed calls
inline constexpr Stage kFrameLate = 7;        // OnLateFrame and services' LateFrame
inline constexpr Stage kFrameRender = 8;      // services' Render
inline constexpr Stage kFrameCleanup = 9;     // destructions and scene loads
inline constexpr Stage kStepComponents = 10;  // OnPhysicsStep
inline constexpr Stage kStepServices = 11;    // services' PhysicsStep: the physics world
inline constexpr Stage kStepRoutines = 12;    // routines waiting for a physics step
}  // namespace stages

class StageProfile {
public:
    // Measures every `every`-th frame and physics step from now on (0: none). Clears the sums.
    void Enable(int every);
    bool enabled() const { return every_ > 0; }
    // Whether what runs now is being measured.
    bool measuring() const { return measuring_; }

    void Add(Stage stage, int64_t nanoseconds);

    struct Row {
        std::string path;         // "step/world/bullet/narrowphase"
        int depth = 0;            // 0 for the roots
        double microseconds = 0;  // per measured frame (frame stages) or step (step stages)
        double share = 0;         // of its root
    };
    // Every stage that took time, roots first, each stage's children after it in declaration order.
    std::vector<Row> Rows() const;
    uint64_t measuredFrames() const { return frames_; }
    uint64_t measuredSteps() const { return steps_; }

private:
    friend class Engine;
    // The engine marks the start of each frame and each physics step; a step inside a measured
    // frame is measured on its own count.
    bool BeginFrame(uint64_t frame);
    bool BeginStep(uint64_t step);
    void Restore(bool measuring) { measuring_ = measuring; }

    int every_ = 0;
    bool measuring_ = false;
    uint64_t frames_ = 0, steps_ = 0;
    std::vector<int64_t> totals_;  // by stage
};

// Adds the time from its construction to its end to `stage`, when the profile is measuring.
class StageTimer {
public:
    using Clock = std::chrono::steady_clock;
    StageTimer(StageProfile& profile, Stage stage)
        : profile_(profile.measuring() ? &profile : nullptr), stage_(stage) {
        if (profile_) start_ = Clock::now();
    }
    ~StageTimer() {
        if (profile_)
            profile_->Add(
                stage_, std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_).count());
    }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    StageProfile* profile_;
    Stage stage_;
    Clock::time_point start_;
};

}  // namespace eng
