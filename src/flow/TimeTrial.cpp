#include "flow/TimeTrial.h"

#include "platform/store/SettingsStore.h"
#include "progress/BestTimes.h"

namespace m = eng::math;

ghosts::Sample GhostRecorder::Now(float time) const {
    const Torvane::Kart& k = *kart;
    ghosts::Sample s;
    s.time = time;
    s.progress = progress ? progress->progress : 0.0f;
    // What the player saw: the model, with its drift angle and tilt, not the body under it.
    const eng::Transform& shown = k.visualHolder ? *k.visualHolder : k.transform();
    s.pose.position = shown.position();
    s.pose.rotation = shown.rotation();
    s.pose.steer = k.visualSteer;
    s.pose.drifting = k.drifting;
    s.pose.driftDir = static_cast<int8_t>(k.drifting ? m::IntSign(static_cast<float>(k.driftDir)) : 0);
    s.pose.boosting = k.boostReserve > 0;
    return s;
}

bool GhostRecorder::Misses(const ghosts::Sample& to) const {
    const ghosts::Sample& from = run_.samples.back();
    for (const ghosts::Sample& p : pending_) {
        const float t = (p.time - from.time) / std::max(to.time - from.time, 1e-6f);
        const ghosts::Pose &a = from.pose, &b = to.pose;
        if (m::Distance(m::Lerp(a.position, b.position, t), p.pose.position) > positionTolerance) return true;
        const eng::Quat q = m::Blend(a.rotation, b.rotation, t);
        if (m::Angle(q * m::kForward, p.pose.rotation * m::kForward) > turnTolerance ||
            m::Angle(q * m::kUp, p.pose.rotation * m::kUp) > turnTolerance)
            return true;
        if (std::fabs(m::Lerp(a.steer, b.steer, t) - p.pose.steer) > steerTolerance) return true;
    }
    return false;
}

void GhostRecorder::Add(const ghosts::Sample& s) {
    if (run_.samples.size() >= ghosts::kMaxSamples) {
        full_ = stopped_ = true;
        return;
    }
    run_.samples.push_back(s);
}

void GhostRecorder::OnStart() {
    pending_.reserve(16);  // the steps of one interval: no allocation while racing
    StartRoutine(Record());
}

eng::Routine GhostRecorder::Record() {
    while (!stopped_) {
        co_await eng::WaitPhysicsStep{};
        if (kart) Step();
    }
}

void GhostRecorder::Step() {
    // After the step, before the physics clock moves on: the state is that of the step's end.
    const eng::Time& clock = engine().time();
    ghosts::Sample now = Now(clock.sinceLevelLoad() + clock.physicsStep());
    const eng::Vec3 at = kart->transform().position();
    if (!started_) {
        started_ = true;
        Add(now);
    } else if (m::Distance(at, lastPosition_) > snapDistance) {
        // Where it was up to the jump, then where it landed: playback holds the one, then shows the other.
        if (!pending_.empty()) Add(pending_.back());
        now.snap = true;
        Add(now);
        pending_.clear();
    } else {
        // The steps since the last sample must lie on the blend from it to a new one; where they
        // would not, the step before this one becomes a sample.
        if (Misses(now)) {
            Add(pending_.back());
            pending_.clear();
        }
        const ghosts::Pose& last = run_.samples.back().pose;
        const bool changed = last.drifting != now.pose.drifting || last.driftDir != now.pose.driftDir ||
                             last.boosting != now.pose.boosting;
        if (changed || now.time - run_.samples.back().time >= interval - 1e-4f) {
            Add(now);
            pending_.clear();
        } else {
            pending_.push_back(now);
        }
    }
    lastPosition_ = at;
}

void GhostRecorder::Stop() {
    if (stopped_ || !kart) {
        stopped_ = true;
        return;
    }
    const ghosts::Sample now = Now(engine().time().sinceLevelLoad());
    if (run_.samples.empty() || now.time > run_.samples.back().time) Add(now);
    stopped_ = true;
}

void GhostPlayer::OnLateFrame() {
    if (!run || run->samples.empty()) return;
    shown_ = ghosts::PoseAt(*run, engine().time().sinceLevelLoad());
    transform().SetPositionAndRotation(shown_.position, shown_.rotation);
    for (auto& wheel : frontWheels)
        if (wheel) wheel->SetLocalRotation(m::Euler(0, shown_.steer * maxSteerDegrees, 0));
    if (boostFlame) boostFlame->SetActive(shown_.boosting);
}

void TimeTrial::OnStart() {
    if (auto* store = engine().TryService<eng::SettingsStore>())
        if (std::optional<ghosts::Run> stored = ghosts::Load(*store, level, vehicle))
            ghost_ = std::make_shared<const ghosts::Run>(std::move(*stored));
    if (ghost_) clock_ = std::make_unique<ghosts::ProgressClock>(*ghost_);
    if (GhostPlayer* shown = ghostPlayer.get()) {
        shown->run = ghost_;
        shown->object().SetActive(ghost_ != nullptr);
    }
}

void TimeTrial::OnLateFrame() {
    const Torvane::RouteProgress* me = player.get();
    if (!me || outcome_.finished) return;
    if (me->finished) {
        Finish();
        return;
    }
    if (clock_ && me->progress >= gapFrom)
        gap_ = engine().time().sinceLevelLoad() - clock_->TimeAt(me->progress);
}

void TimeTrial::Finish() {
    Outcome& o = outcome_;
    o.finished = true;
    o.time = player->finishTime;
    if (recorder) recorder->Stop();
    if (ghost_) {
        o.bestBefore = ghost_->finishTime;
        o.gapAtFinish = o.time - o.bestBefore;
        gap_ = o.gapAtFinish;
    }
    // Compared as the times are shown, to the hundredth: an equal time keeps the older ghost.
    const bool better = !ghost_ || best_times::Hundredths(o.time) < best_times::Hundredths(o.bestBefore);
    GhostRecorder* rec = recorder.get();
    auto* store = engine().TryService<eng::SettingsStore>();
    if (!better || !rec || rec->full() || !store) return;
    ghosts::Run run = rec->run();
    run.level = level;
    run.vehicle = vehicle;
    run.finishTime = o.time;
    o.replaced = ghosts::Save(*store, run);
}
