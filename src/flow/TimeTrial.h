#pragma once
// The time trial: the player races alone against the best run of that level with that vehicle,
// shown as a see-through kart that collides with nothing. The run is recorded as state (what the
// kart showed, never the inputs), so the ghost plays the same whatever the tuning or the platform.
#include <cmath>
#include <memory>
#include <vector>

#include "control/RaceRoute.h"
#include "kart/Kart.h"
#include "platform/core/Engine.h"
#include "progress/Ghosts.h"

// Records the player's kart from its first physics step until Stop(): a sample at least every
// `interval`, at every change of state (a drift or a boost starting or ending, a respawn), and
// wherever blending between samples would stray from the kart by more than the tolerances.
class GhostRecorder : public eng::Component {
public:
    eng::Ref<Torvane::Kart> kart;
    eng::Ref<Torvane::RouteProgress> progress;
    float interval = 0.1f;            // s: the longest gap between samples
    float positionTolerance = 0.05f;  // m a blended pose may be off the kart at a physics step
    float turnTolerance = 1.5f;       // degrees, likewise
    float steerTolerance = 0.1f;      // of the steering's -1..1, likewise
    float snapDistance = 5;           // m in one physics step: put there (a respawn), not driven

    const ghosts::Run& run() const { return run_; }
    // Stopped early: the run grew past what a ghost may hold, and cannot be kept.
    bool full() const { return full_; }
    bool stopped() const { return stopped_; }
    // Ends the recording with one last sample (the finish).
    void Stop();

protected:
    void OnStart() override;

private:
    eng::Routine Record();
    void Step();
    ghosts::Sample Now(float time) const;
    // Whether blending from the last sample to `to` misses a step since it.
    bool Misses(const ghosts::Sample& to) const;
    void Add(const ghosts::Sample& s);

    ghosts::Run run_;
    std::vector<ghosts::Sample> pending_;  // the steps since the last sample
    eng::Vec3 lastPosition_{0.0f};
    bool started_ = false;
    bool stopped_ = false;
    bool full_ = false;
};

// Shows a recorded run on its object (a model without colliders): position and rotation blended
// between samples, front wheels turned by the steering, a flame while the run boosted.
class GhostPlayer : public eng::Component {
public:
    std::shared_ptr<const ghosts::Run> run;
    std::vector<eng::Ref<eng::Transform>> frontWheels;
    float maxSteerDegrees = 25;
    eng::Ref<eng::SceneObject> boostFlame;

    // The pose last shown.
    const ghosts::Pose& shown() const { return shown_; }

protected:
    void OnLateFrame() override;

private:
    ghosts::Pose shown_;
};

// One time trial: loads the ghost of the level and vehicle, follows the gap to it along the
// route, and at the player's finish keeps the run when it beat the ghost (or there was none).
class TimeTrial : public eng::Component {
public:
    int32_t level = 0;    // ghosts::kArena for the free-mode arena
    int32_t vehicle = 0;  // 1-based
    eng::Ref<Torvane::RouteProgress> player;
    eng::Ref<GhostRecorder> recorder;
    eng::Ref<GhostPlayer> ghostPlayer;  // shown only when there is a ghost
    float gapFrom = 1;                  // m along the route before the gap means anything

    struct Outcome {
        bool finished = false;
        float bestBefore = 0;               // the ghost's finish time, 0 without a ghost
        float time = 0;                     // this run's
        float gapAtFinish = std::nanf("");  // seconds behind the ghost (negative: ahead)
        bool replaced = false;              // this run is the ghost now
    };

    const ghosts::Run* ghost() const { return ghost_.get(); }
    // Seconds behind the ghost at the player's place on the route (negative: ahead); NaN without
    // a ghost and at the start.
    float gap() const { return gap_; }
    const Outcome& outcome() const { return outcome_; }

protected:
    void OnStart() override;
    void OnLateFrame() override;

private:
    void Finish();

    std::shared_ptr<const ghosts::Run> ghost_;
    std::unique_ptr<ghosts::ProgressClock> clock_;
    float gap_ = std::nanf("");
    Outcome outcome_;
};
