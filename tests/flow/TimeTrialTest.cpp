#include <gtest/gtest.h>

#include "flow/TimeTrial.h"
#include "kart/KartHarness.h"
#include "platform/store/MemoryStore.h"

namespace {

namespace m = eng::math;
using kart_test::RollingKart;

// A rolling kart with a recorder, a time trial and a ghost to show, on a floor with no route: the
// test moves the kart's progress itself, as the distance it has come along z.
struct Trial {
    RollingKart r;
    eng::MemoryStore* store = nullptr;
    Torvane::RouteProgress* progress = nullptr;
    GhostRecorder* recorder = nullptr;
    TimeTrial* trial = nullptr;
    GhostPlayer* shown = nullptr;
    float startZ = 0;

    explicit Trial(const std::optional<std::string>& storedGhost = std::nullopt) {
        eng::Engine& e = r.h.engine();
        auto memory = std::make_unique<eng::MemoryStore>();
        store = memory.get();
        if (storedGhost) store->SetBlob(ghosts::kTable, ghosts::Key(3, 2), *storedGhost);
        e.Install<eng::SettingsStore>(std::move(memory));
        progress = &r.k.object->AddComponent<Torvane::RouteProgress>();
        recorder = &e.CreateObject("Recorder").AddComponent<GhostRecorder>();
        recorder->kart = r.k.kart;
        recorder->progress = progress;
        shown = &e.CreateObject("Ghost").AddComponent<GhostPlayer>();
        trial = &e.CreateObject("TimeTrial").AddComponent<TimeTrial>();
        trial->level = 3;
        trial->vehicle = 2;
        trial->player = progress;
        trial->recorder = recorder;
        trial->ghostPlayer = shown;
        startZ = r.k.object->transform().position().z;
        Step();  // the trial starts: its ghost is loaded
    }
    // One physics step, the route progress following the kart.
    void Step() {
        progress->progress = r.k.object->transform().position().z - startZ;
        r.h.Steps(1);
    }
    float now() { return r.h.engine().time().sinceLevelLoad(); }
    void Finish() {
        progress->finished = true;
        progress->finishTime = now();
        r.h.Steps(1);
    }
};

TEST(TimeTrial, TheRecordingKeepsUpWithTheKartThroughDriftsBoostsAndARespawn) {
    Trial t;
    struct Truth {
        float time;
        eng::Vec3 position;
        eng::Quat rotation;
    };
    std::vector<Truth> truth;
    for (int step = 0; step < 250; ++step) {
        if (step == 50) {
            ASSERT_TRUE(t.r.StartDrift(-1));
        }
        if (step == 130) t.r.k.driver->drift = false;
        if (step == 131) t.r.TapBoost();
        if (step == 200) {
            eng::Transform& kart = t.r.k.object->transform();
            t.r.k.kart->PlaceAtRest(kart.position() + eng::Vec3(30, 0, 0), t.r.k.rotator->rotation(), 1);
        }
        // The moment of the respawn itself belongs to both places.
        if (step != 200)
            truth.push_back({t.now(), t.r.k.visualHolder->position(), t.r.k.visualHolder->rotation()});
        t.Step();
    }
    t.recorder->Stop();
    const ghosts::Run& run = t.recorder->run();
    ASSERT_GE(run.samples.size(), 50u);
    EXPECT_LE(run.samples.size(), 100u);  // 5 s: about one sample each 0.1 s
    int snaps = 0, driftStarts = 0, boostStarts = 0;
    for (size_t i = 1; i < run.samples.size(); ++i) {
        const ghosts::Sample &a = run.samples[i - 1], &b = run.samples[i];
        EXPECT_LE(b.time - a.time, 0.1f + 1e-4f) << "sample " << i;
        snaps += b.snap;
        driftStarts += !a.pose.drifting && b.pose.drifting;
        boostStarts += !a.pose.boosting && b.pose.boosting;
    }
    EXPECT_EQ(snaps, 1);
    EXPECT_EQ(driftStarts, 1);
    EXPECT_EQ(boostStarts, 1);

    // Played back, the ghost stays on the kart's line: blended between samples no further off than
    // the recorder's tolerances, and after the respawn where the kart went.
    float worstMetres = 0, worstDegrees = 0;
    for (const Truth& at : truth) {
        const ghosts::Pose p = ghosts::PoseAt(run, at.time);
        worstMetres = std::max(worstMetres, m::Distance(p.position, at.position));
        worstDegrees = std::max(worstDegrees, m::Angle(p.rotation * m::kForward, at.rotation * m::kForward));
    }
    EXPECT_LE(worstMetres, t.recorder->positionTolerance + 1e-3f);
    EXPECT_LE(worstDegrees, t.recorder->turnTolerance + 0.1f);
}

// Runs a trial for `seconds` at throttle `accel`, then finishes it.
TimeTrial::Outcome Race(Trial& t, float accel, float seconds, float* gapMidway = nullptr) {
    t.r.k.driver->accel = accel;
    const int steps = static_cast<int>(seconds / kart_test::KartHarness::kStep);
    for (int i = 0; i < steps; ++i) {
        t.Step();
        if (gapMidway && i == steps / 2) *gapMidway = t.trial->gap();
    }
    t.Finish();
    return t.trial->outcome();
}

TEST(TimeTrial, AFasterRunReplacesTheGhostAndASlowerOneRacesIt) {
    std::string ghost;
    {
        Trial first;
        EXPECT_FALSE(first.trial->ghost());
        EXPECT_FALSE(first.shown->object().activeSelf());  // nothing to race yet
        const TimeTrial::Outcome o = Race(first, 1, 3);
        EXPECT_TRUE(o.finished);
        EXPECT_TRUE(o.replaced);
        EXPECT_EQ(o.bestBefore, 0);
        EXPECT_TRUE(std::isnan(o.gapAtFinish));
        ghost = *first.store->GetBlob(ghosts::kTable, ghosts::Key(3, 2));
    }
    const std::optional<ghosts::Run> stored = ghosts::Decode(ghost);
    ASSERT_TRUE(stored);
    {
        // Slower: a gap behind the ghost all the way, no new ghost.
        Trial slow(ghost);
        ASSERT_TRUE(slow.trial->ghost());
        EXPECT_TRUE(slow.shown->object().activeSelf());
        float midway = 0;
        const TimeTrial::Outcome o = Race(slow, 0.6f, 3.5f, &midway);
        EXPECT_GT(midway, 0.1f);
        EXPECT_FLOAT_EQ(o.bestBefore, stored->finishTime);
        EXPECT_NEAR(o.gapAtFinish, 0.5f, 0.03f);
        EXPECT_FALSE(o.replaced);
        EXPECT_EQ(*slow.store->GetBlob(ghosts::kTable, ghosts::Key(3, 2)), ghost);
        // The ghost was shown where it drove.
        EXPECT_EQ(slow.shown->transform().position(), stored->samples.back().pose.position);
    }
    {
        Trial quick(ghost);
        const TimeTrial::Outcome o = Race(quick, 1, 2.5f);
        EXPECT_NEAR(o.gapAtFinish, -0.5f, 0.03f);
        EXPECT_TRUE(o.replaced);
        const std::optional<ghosts::Run> now = ghosts::Load(*quick.store, 3, 2);
        ASSERT_TRUE(now);
        EXPECT_FLOAT_EQ(now->finishTime, o.time);
    }
    {
        // A stored ghost of a format this game does not know is raced as none, and replaced.
        std::string later = ghost;
        later[4] = 2;
        Trial unknown(later);
        EXPECT_FALSE(unknown.trial->ghost());
        EXPECT_TRUE(Race(unknown, 1, 3).replaced);
        EXPECT_TRUE(ghosts::Load(*unknown.store, 3, 2));
    }
}

}  // namespace
