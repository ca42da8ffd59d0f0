/*
 * Checks the engine's stage profiler: how many steps it measures, how its rows nest and that
 * switching it off empties them. Worker times its own work inside the physics step, so its stage
 * appears beneath the engine's step and components stages, where the test finds it by path.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"

using namespace eng;

namespace {

const Stage kWork = DeclareStage("test work", stages::kStepComponents);

class Worker : public Component {
public:
    int steps = 0;

protected:
    void OnPhysicsStep() override {
        StageTimer timer(engine().profile(), kWork);
        ++steps;
    }
};

// Returns a pointer into `rows`, valid only while that vector lives unchanged, or null when no row
// has exactly this path.
const StageProfile::Row* Find(const std::vector<StageProfile::Row>& rows, const std::string& path) {
    auto it =
        std::find_if(rows.begin(), rows.end(), [&](const StageProfile::Row& r) { return r.path == path; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace

TEST(ProfileTest, MeasuresEveryNthStepUnderItsParents) {
    EXPECT_EQ(DeclareStage("test work", stages::kStepComponents), kWork);
    EXPECT_NE(DeclareStage("test work", stages::kStepServices), kWork);

    Engine e({.physicsStep = 0.02f});
    HeadlessRunner run(e, 0.02f);  // one step a frame
    auto& worker = e.CreateObject("w").AddComponent<Worker>();
    run.RunFrames(3);
    EXPECT_EQ(e.profile().measuredSteps(), 0u);  // off until enabled

    e.profile().Enable(4);
    // One step in 4 is measured, so 20 frames of one step each give 5.
    run.RunFrames(20);
    EXPECT_EQ(worker.steps, 23);
    EXPECT_EQ(e.profile().measuredSteps(), 5u);
    EXPECT_EQ(e.profile().measuredFrames(), 5u);
    const auto rows = e.profile().Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().path, "frame");
    const StageProfile::Row* step = Find(rows, "step");
    const StageProfile::Row* components = Find(rows, "step/components");
    const StageProfile::Row* work = Find(rows, "step/components/test work");
    ASSERT_TRUE(step && components && work);
    // Depth counts from 0 at "step", so two levels below it is 2.
    EXPECT_EQ(work->depth, 2);
    EXPECT_GT(work->microseconds, 0);
    EXPECT_LE(work->microseconds, components->microseconds);
    EXPECT_LE(components->microseconds, step->microseconds);
    EXPECT_DOUBLE_EQ(step->share, 1.0);
    EXPECT_GT(work->share, 0);
    EXPECT_LE(work->share, components->share);

    e.profile().Enable(0);
    // Eight steps would have given two measurements at the old setting.
    run.RunFrames(8);
    EXPECT_EQ(e.profile().measuredSteps(), 0u);
    EXPECT_EQ(Find(e.profile().Rows(), "step/components/test work"), nullptr);
}
