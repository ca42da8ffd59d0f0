#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"

using namespace eng;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}

protected:
    void OnCreate() override { g_calls.push_back(tag + ".create"); }
    void OnEnable() override { g_calls.push_back(tag + ".enable"); }
    void OnStart() override { g_calls.push_back(tag + ".start"); }
    void OnFrame() override { g_calls.push_back(tag + ".frame"); }
    void OnLateFrame() override { g_calls.push_back(tag + ".late"); }
    void OnPhysicsStep() override { g_calls.push_back(tag + ".physics"); }
    void OnDisable() override { g_calls.push_back(tag + ".disable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".destroy"); }
};

class FrameOnly : public Component {
public:
    int frames = 0;

protected:
    void OnFrame() override { ++frames; }
};

class Thrower : public Component {
protected:
    void OnFrame() override {
        Ref<Transform> none;
        none->SetPosition(Vec3(1));  // missing reference
    }
};

class RoutineUser : public Component {
public:
    std::vector<std::string> log;
    Routine Count() {
        log.push_back("a");
        co_await WaitSeconds(1);
        log.push_back("b");
        co_await WaitFrame{};
        log.push_back("c");
    }
    Routine Steps(int* counter) {
        for (;;) {
            ++*counter;
            co_await WaitPhysicsStep{};
        }
    }
};

struct LifecycleTest : ::testing::Test {
    void SetUp() override { g_calls.clear(); }
};

}  // namespace

TEST_F(LifecycleTest, HooksRunInTheirOrder) {
    Engine e;
    HeadlessRunner run(e, 0.02f);
    auto& o = e.CreateObject("o");
    o.AddComponent<Recorder>("r");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.create", "r.enable"}));
    g_calls.clear();
    run.RunFrames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.start", "r.physics", "r.frame", "r.late"}));
    g_calls.clear();
    e.Destroy(o);
    run.RunFrames(1);
    // An object marked for destruction gets no more updates in the frame it dies.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.disable", "r.destroy"}));
    EXPECT_EQ(e.objectCount(), 0u);
}

TEST_F(LifecycleTest, BatchDefersCreationUntilValuesAreSet) {
    Engine e;
    {
        Engine::CreationBatch batch(e);
        auto& o = e.CreateObject("o");
        auto& r = o.AddComponent<Recorder>("first");
        r.tag = "set";
        EXPECT_TRUE(g_calls.empty());
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"set.create", "set.enable"}));
}

TEST_F(LifecycleTest, InactiveObjectCreatesOnFirstActivation) {
    Engine e;
    HeadlessRunner run(e);
    auto& parent = e.CreateObject("p");
    parent.SetActive(false);
    auto& child = e.CreateObject("c", &parent.transform());
    child.AddComponent<Recorder>("c");
    run.RunFrames(2);
    EXPECT_TRUE(g_calls.empty());
    parent.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable"}));
    g_calls.clear();
    parent.SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.disable"}));
}

class DestroysOwnObject : public Component {
protected:
    void OnCreate() override { engine().Destroy(object()); }
};

TEST_F(LifecycleTest, ObjectDestroyedBeforeItsFirstFrameNeverStarts) {
    Engine e;
    HeadlessRunner run(e);
    // Built by a scene load, which runs after the frame's deferred destructions: the object lives
    // through one more frame before it goes.
    e.scenes().Register("s", [](Engine& en) {
        auto& o = en.CreateObject("o");
        o.AddComponent<DestroysOwnObject>();
        o.AddComponent<Recorder>("r");
    });
    e.scenes().Load("s");
    run.RunFrames(3);
    EXPECT_EQ(e.Find("o"), nullptr);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.start"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.frame"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.destroy"), 1);
}

TEST_F(LifecycleTest, MissingReferenceStopsOnlyThatCallback) {
    Engine e;
    HeadlessRunner run(e);
    ScopedLogCapture log;
    auto& o = e.CreateObject("o");
    o.AddComponent<Thrower>();
    auto& after = o.AddComponent<FrameOnly>();
    run.RunFrames(3);
    EXPECT_EQ(after.frames, 3);
    EXPECT_TRUE(log->Contains("missing reference", LogLevel::Error));
}

TEST_F(LifecycleTest, RoutinesFollowScaledTimeAndStopWithOwner) {
    Engine e;
    HeadlessRunner run(e, 0.1f);
    auto& o = e.CreateObject("o");
    auto& r = o.AddComponent<RoutineUser>();
    r.StartRoutine(r.Count());
    EXPECT_EQ(r.log, (std::vector<std::string>{"a"}));
    e.time().SetTimeScale(0);
    run.RunFrames(30);
    EXPECT_EQ(r.log.size(), 1u);
    e.time().SetTimeScale(1);
    run.RunFrames(10);
    EXPECT_EQ(r.log, (std::vector<std::string>{"a", "b"}));
    run.RunFrames(1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"a", "b", "c"}));

    int steps = 0;
    r.StartRoutine(r.Steps(&steps));
    run.RunFrames(5);  // 0.1 s frames at 0.02 s steps: 5 steps a frame
    EXPECT_EQ(steps, 1 + 25);
    o.SetActive(false);
    run.RunFrames(5);
    EXPECT_EQ(steps, 26);
    EXPECT_EQ(e.routineCount(), 0u);
}

namespace {
class Buttons : public Component {
public:
    std::vector<std::string> pressed;
    Buttons() { ExposeMembers(this, {{"Play", &Buttons::Play}, {"Home", &Buttons::Home}}); }
    void Play() { pressed.push_back("Play"); }
    void Home() { pressed.push_back("Home"); }
};
}  // namespace

TEST(ExposeMembers, NamesReachTheirMembers) {
    Engine e;
    auto& b = e.CreateObject("ui").AddComponent<Buttons>();
    EXPECT_TRUE(b.object().SendMessage("Home"));
    EXPECT_TRUE(b.CallOperation("Play"));
    EXPECT_FALSE(b.CallOperation("Quit"));
    EXPECT_EQ(b.pressed, (std::vector<std::string>{"Home", "Play"}));
}
