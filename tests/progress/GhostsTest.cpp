/*
 * Checks recorded ghost runs with one synthetic drive as the source of known values. Drive()
 * builds a run, Encode and Decode carry it through bytes, Save and Load keep those bytes in a
 * store's blob table, and PoseAt and ProgressClock read the samples by time and by distance. The
 * tests alter single samples, bytes or fields of that run and compare the outcome with numbers
 * worked out from its steps of 0.1 s and 1 m. Changing those steps therefore also changes expected
 * values such as 7.9 s and 25 degrees.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "progress/Ghosts.h"
#include "support/FlakyStore.h"

namespace {

namespace m = eng::math;
using GhostRun = ghosts::Run;
using ghosts::Sample;

// A kart driving 10 m/s along z, turning a little, with a drift and a boost on the way.
GhostRun Drive(int32_t level = 3, int32_t vehicle = 2, size_t samples = 40) {
    GhostRun run;
    run.level = level;
    run.vehicle = vehicle;
    for (size_t i = 0; i < samples; ++i) {
        Sample s;
        s.time = 4.0f + 0.1f * static_cast<float>(i);
        s.pose.position = eng::Vec3(0.5f * static_cast<float>(i), 0.3f, 1.0f * static_cast<float>(i));
        s.pose.rotation = m::Euler(0, 2.0f * static_cast<float>(i), 0);
        s.progress = 1.0f * static_cast<float>(i);
        s.pose.steer = static_cast<float>(i % 5) / 4.0f - 0.5f;
        // Samples 10 to 19 drift and 20 to 24 boost, so both states change at sample 20, which the
        // playback test relies on.
        s.pose.drifting = i >= 10 && i < 20;
        s.pose.driftDir = s.pose.drifting ? -1 : 0;
        s.pose.boosting = i >= 20 && i < 25;
        run.samples.push_back(s);
    }
    // back() needs at least one sample, so callers pass 1 or more. With the default 40 the last
    // sample is at 4.0 + 3.9 = 7.9 s and the finish at 7.95 s.
    run.finishTime = run.samples.back().time + 0.05f;
    return run;
}

TEST(Ghosts, ARunReadsBackAsItWasRecorded) {
    GhostRun run = Drive();
    // Drive() sets no snap and no direction of 1, so both are added here. Sample 31 lies after the
    // drift, which also shows that a direction survives without the drifting flag.
    run.samples[30].snap = true;
    run.samples[31].pose.driftDir = 1;
    const std::string bytes = ghosts::Encode(run);
    std::string why;
    const std::optional<GhostRun> back = ghosts::Decode(bytes, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->level, 3);
    EXPECT_EQ(back->vehicle, 2);
    EXPECT_EQ(back->finishTime, run.finishTime);
    ASSERT_EQ(back->samples.size(), run.samples.size());
    for (size_t i = 0; i < run.samples.size(); ++i) {
        const Sample &a = run.samples[i], &b = back->samples[i];
        SCOPED_TRACE("sample " + std::to_string(i));
        EXPECT_EQ(b.time, a.time);
        EXPECT_EQ(b.pose.position, a.pose.position);
        EXPECT_EQ(b.progress, a.progress);
        // Rotation and steer may lose a little precision in the bytes, while the other fields must
        // match exactly. Comparing the turned forward vectors also accepts a quaternion that comes
        // back with its signs flipped, since q and -q are the same rotation.
        EXPECT_NEAR(m::Angle(b.pose.rotation * m::kForward, a.pose.rotation * m::kForward), 0.0f, 0.02f);
        EXPECT_NEAR(b.pose.steer, a.pose.steer, 1.0f / 127);
        EXPECT_EQ(b.pose.drifting, a.pose.drifting);
        EXPECT_EQ(b.pose.driftDir, a.pose.driftDir);
        EXPECT_EQ(b.pose.boosting, a.pose.boosting);
        EXPECT_EQ(b.snap, a.snap);
    }
}

TEST(Ghosts, BytesThatNoRecordingMakesReadAsNoGhost) {
    const std::string good = ghosts::Encode(Drive());
    // Patches a copy, so each damaged case differs from the good bytes in one place.
    auto patched = [&](size_t at, char value) {
        std::string b = good;
        b[at] = value;
        return b;
    };
    // The header: magic (0-3), version (4-5), flags, level, vehicle, finish time, count (20-23).
    GhostRun backwards = Drive();
    // Sample 4 is at 4.4 s, so a time of 1 s here runs backwards. Encode writes such runs as they
    // are given, which leaves the checking to Decode.
    backwards.samples[5].time = 1;
    GhostRun nowhere = Drive();
    nowhere.samples[7].pose.position.x = std::numeric_limits<float>::quiet_NaN();
    // Drive()'s recording ends at 7.9 s: a finish long before or after it was never raced.
    GhostRun tooQuick = Drive(), tooSlow = Drive();
    tooQuick.finishTime = 1.0f;
    tooSlow.finishTime = 20.0f;
    // Numbers are stored low byte first: a 2 in byte 4 reads as version 2, and a 1 in byte 23
    // turns the count of 40 into 40 + 2^24 = 16777256. That row also fixes an order of checks, as
    // the count must be refused against the bound before it is compared with the length of the
    // bytes.
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"empty", "", "not a recorded run"},
        {"another file", patched(0, 'X'), "not a recorded run"},
        {"a later format", patched(4, 2), "format version 2"},
        {"cut short", good.substr(0, good.size() - 1), "bytes for 40 samples"},
        {"a byte too many", good + '\0', "bytes for 40 samples"},
        {"a huge count", patched(23, 1), "more than 4096"},
        {"time runs backwards", ghosts::Encode(backwards), "sample 5: time"},
        {"a position that is not a number", ghosts::Encode(nowhere), "sample 7: position"},
        {"a finish before the recording ends", ghosts::Encode(tooQuick), "where the recording ends at 7.9"},
        {"a finish long after it", ghosts::Encode(tooSlow), "finish time 20.0"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string why;
        EXPECT_FALSE(ghosts::Decode(c.bytes, &why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

TEST(Ghosts, StoredPerLevelAndVehicleAndReplacedWhenUnreadable) {
    eng::MemoryStore store;
    EXPECT_FALSE(ghosts::Load(store, 3, 2));
    ASSERT_TRUE(ghosts::Save(store, Drive(3, 2)));
    // The two runs differ in length, 40 and 60 samples, so the counts below show which of them was
    // loaded.
    ASSERT_TRUE(ghosts::Save(store, Drive(ghosts::kArena, 2, 60)));
    ASSERT_TRUE(ghosts::Load(store, 3, 2));
    EXPECT_EQ(ghosts::Load(store, 3, 2)->samples.size(), 40u);
    EXPECT_EQ(ghosts::Load(store, ghosts::kArena, 2)->samples.size(), 60u);
    EXPECT_FALSE(ghosts::Load(store, 3, 1));
    EXPECT_FALSE(store.HasKey(ghosts::Key(3, 2)));  // not among the integers

    // A ghost from a later version of the game is left alone, not fatal, until a run replaces it.
    std::string later = ghosts::Encode(Drive(3, 2));
    // Byte 4 is the low byte of the version, so this blob claims version 9 and is otherwise
    // intact.
    later[4] = 9;
    store.SetBlob(ghosts::kTable, ghosts::Key(3, 2), later);
    eng::ScopedLogCapture log;
    EXPECT_FALSE(ghosts::Load(store, 3, 2));
    // The second load must stay silent: the comparison below is with the whole list of messages,
    // which holds a single entry.
    EXPECT_FALSE(ghosts::Load(store, 3, 2));
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"progress: the ghost 'Level3_Vehicle2' is ignored (format "
                                       "version 9, not 1); the next finished run replaces it"});
    ASSERT_TRUE(ghosts::Save(store, Drive(3, 2, 50)));
    EXPECT_EQ(ghosts::Load(store, 3, 2)->samples.size(), 50u);

    // One filed under the wrong key is not this level's.
    store.SetBlob(ghosts::kTable, ghosts::Key(4, 2), ghosts::Encode(Drive(3, 2)));
    // The blob decodes well, but its header says level 3. Load has to compare the header with the
    // level it was asked for, not just rely on the key.
    EXPECT_FALSE(ghosts::Load(store, 4, 2));
}

TEST(Ghosts, OnlyWholeRunsWithinTheBoundAreSaved) {
    eng::ScopedLogCapture log;
    eng::MemoryStore store;
    const GhostRun longest = Drive(1, 1, ghosts::kMaxSamples);
    EXPECT_TRUE(ghosts::Save(store, longest));
    // 130 KiB is 133120 bytes, or 32.5 for each of 4096 samples. One that took 33 bytes would
    // already break this limit.
    EXPECT_LT(store.GetBlob(ghosts::kTable, ghosts::Key(1, 1))->size(), 130u * 1024);
    // Each refused run has its own vehicle number, so none of them can be confused with the good
    // run saved for vehicle 1. The refusals cover one sample too many, a single sample, and a
    // finish time of 0.
    EXPECT_FALSE(ghosts::Save(store, Drive(1, 2, ghosts::kMaxSamples + 1)));
    EXPECT_FALSE(ghosts::Save(store, Drive(1, 3, 1)));
    GhostRun unfinished = Drive(1, 4);
    unfinished.finishTime = 0;
    EXPECT_FALSE(ghosts::Save(store, unfinished));
    EXPECT_FALSE(store.GetBlob(ghosts::kTable, ghosts::Key(1, 2)));

    test::FlakyStore full;
    // The run itself is good here, so the false result and the log line come from the store's
    // failure.
    full.failing = eng::StoreProblem::DiskFull;
    EXPECT_FALSE(ghosts::Save(full, Drive()));
    EXPECT_TRUE(log->Contains("'Level1_Vehicle2' was not saved: 4097 samples, more than 4096"));
    EXPECT_TRUE(log->Contains("'Level3_Vehicle2' was not saved: settings.db: the test made it fail"));
}

TEST(Ghosts, PlaybackBlendsPositionAndRotationBetweenSamples) {
    GhostRun run = Drive();
    const Sample &a = run.samples[12], &b = run.samples[13];
    // Samples 12 and 13 are at 5.2 and 5.3 s and both drift, so the pose at 5.25 s must lie
    // halfway in position and rotation and still carry the drift.
    const ghosts::Pose mid = ghosts::PoseAt(run, (a.time + b.time) / 2);
    EXPECT_NEAR(m::Distance(mid.position, (a.pose.position + b.pose.position) * 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(m::ToEuler(mid.rotation).y, 25.0f, 0.01f);  // between 24 and 26 degrees
    EXPECT_TRUE(mid.drifting);
    EXPECT_EQ(mid.driftDir, -1);

    // The states switch at their sample, they are not blended.
    EXPECT_FALSE(ghosts::PoseAt(run, run.samples[19].time + 0.05f).boosting);
    // Sample 20, at 6.0 s, is the first with a boost. At 5.95 s the state is still that of sample
    // 19, while 6.0 and 6.05 s give sample 20's: a state holds from its own sample until the next
    // one.
    EXPECT_TRUE(ghosts::PoseAt(run, run.samples[20].time + 0.05f).boosting);
    EXPECT_TRUE(ghosts::PoseAt(run, run.samples[20].time).boosting);

    // A respawn arrives in one jump.
    run.samples[31].snap = true;
    run.samples[31].pose.position = eng::Vec3(100, 0, 0);
    // This is 0.09 s into a step of 0.1 s, where a blend would already have moved x from 15 to
    // about 91.5. The snap on the later sample must hold the earlier position until its own time
    // comes.
    const ghosts::Pose before = ghosts::PoseAt(run, run.samples[30].time + 0.09f);
    EXPECT_EQ(before.position, run.samples[30].pose.position);
    EXPECT_EQ(ghosts::PoseAt(run, run.samples[31].time).position, eng::Vec3(100, 0, 0));

    // Times outside the recording, which runs from 4.0 to 7.9 s, are held at its first and last
    // sample.
    EXPECT_EQ(ghosts::PoseAt(run, 0).position, run.samples.front().pose.position);
    EXPECT_EQ(ghosts::PoseAt(run, 1000).position, run.samples.back().pose.position);
}

TEST(Ghosts, TheClockGivesTheFirstMomentARunGotThatFar) {
    GhostRun run = Drive();  // 1 m per sample from 4.0 s, a sample each 0.1 s
    // It spins back from 30 m to 25 m, then drives on.
    run.samples[31].progress = 25;
    run.samples[32].progress = 26;
    const ghosts::ProgressClock clock(run);
    // After the spin, sample 32 is at 26 m and 7.2 s, and sample 33 at 33 m and 7.3 s. A progress
    // of 31.5 is first reached between them, 5.5 of the 7 m along, so about 7.279 s. A progress of
    // 26 was already reached by sample 26 at 6.6 s, and the second pass must not replace that.
    // Beyond the furthest 39 m the answer is the finish at 7.95 s, not the last sample's 7.9 s.
    struct Case {
        const char* what;
        float progress, time;
    } cases[] = {
        {"at the start line", 0, 4.0f},
        {"before it", -3, 4.0f},
        {"on a sample", 10, 5.0f},
        {"between samples", 10.25f, 5.025f},
        {"where it fell back to: its first pass", 26, 6.6f},
        {"past the spin", 31.5f, 7.2f + 0.1f * 5.5f / 7},  // between 26 m at 7.2 s and 33 m at 7.3 s
        {"beyond its furthest point: its finish", 500, run.finishTime},
    };
    for (const Case& c : cases) EXPECT_NEAR(clock.TimeAt(c.progress), c.time, 1e-4f) << c.what;
}

}  // namespace
