/*
 * Builds small scenes, advances them frame by frame and checks which component hooks and routines
 * run, in what order, and when they stop. Recorder appends its calls to the global g_calls, which
 * the fixture empties before each of its tests; the other components keep counts or logs of their
 * own. Several tests clear g_calls midway, so that the next comparison covers one phase only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"

using namespace eng;

namespace {

// Outlives every engine here, so the hooks that run while an engine is torn down can still be read
// afterwards.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {
        // Reads the tag when the call is made, not when the name is exposed, so a tag changed
        // after construction shows in the entry.
        Expose("Mark", [this] { g_calls.push_back(tag + ".mark"); });
    }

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
    // Runs up to its first wait inside StartRoutine, so "a" is logged before any frame. "b" needs
    // a second of scaled time and "c" one frame more.
    Routine Count() {
        log.push_back("a");
        co_await WaitSeconds(1);
        log.push_back("b");
        co_await WaitFrame{};
        log.push_back("c");
    }
    // Never finishes by itself; it ends with its owner's activity or life. The counter is written
    // through a plain pointer and must outlive the routine.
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
    // Creation and enabling happen inside AddComponent on an active object; OnStart waits for the
    // first frame.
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
        // The inner scope matters: the hooks run when the batch ends, so they see the tag set
        // after AddComponent.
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
    // The child is never switched off itself: an inactive parent is enough to hold back its
    // OnCreate, however many frames pass.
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
    // Added after the thrower on the same object, so its three frames show that a failing callback
    // does not cost its neighbours their turn.
    auto& after = o.AddComponent<FrameOnly>();
    EXPECT_EQ(e.callbackFailures(), 0u);
    run.RunFrames(3);
    EXPECT_EQ(after.frames, 3);
    EXPECT_TRUE(log->Contains("missing reference", LogLevel::Error));
    // Counted, so that a tool can end its run with a status that says the scene failed.
    EXPECT_GE(e.callbackFailures(), 1u);
    EXPECT_NE(e.firstCallbackFailure().find("missing reference"), std::string::npos);
}

TEST_F(LifecycleTest, RoutinesFollowScaledTimeAndStopWithOwner) {
    Engine e;
    HeadlessRunner run(e, 0.1f);
    auto& o = e.CreateObject("o");
    auto& r = o.AddComponent<RoutineUser>();
    r.StartRoutine(r.Count());
    EXPECT_EQ(r.log, (std::vector<std::string>{"a"}));
    e.time().SetTimeScale(0);
    // 30 frames of 0.1 s are 3 s of unscaled time, well past the 1 s wait, yet at scale 0 the
    // routine must not move.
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
    // The 1 is the count made inside StartRoutine, before the first wait; 5 frames of 5 steps add
    // the 25.
    EXPECT_EQ(steps, 1 + 25);
    // Deactivating the owner ends its routines rather than pausing them: the count of live
    // routines drops to 0.
    o.SetActive(false);
    run.RunFrames(5);
    EXPECT_EQ(steps, 26);
    EXPECT_EQ(e.routineCount(), 0u);
}

namespace {
// Routines that count their frames; one of them stops or starts another on a given count.
class Counters : public Component {
public:
    std::vector<int> counts = std::vector<int>(4, 0);
    std::vector<RoutineHandle> handles;
    // Routine `actor` acts when its own count reaches `at`. The count made at the start is 1, so 2
    // means the first frame.
    int actor = -1, at = -1, stops = -1;  // stops < 0: starts a fourth routine instead
    Routine Count(int i) {
        for (;;) {
            int& n = counts[static_cast<size_t>(i)];
            ++n;
            if (i == actor && n == at) {
                if (stops >= 0) {
                    StopRoutine(handles[static_cast<size_t>(stops)]);
                } else {
                    // The new routine counts to 1 at once, inside StartRoutine, and must not be
                    // resumed in the same frame. Started in frame 1 of 4, it gets three more turns
                    // and ends at 4; a turn in its first frame would make it 5.
                    handles.push_back(StartRoutine(Count(3)));
                }
            }
            co_await WaitFrame{};
        }
    }
};
}  // namespace

// Every routine due in a frame runs once in it, whatever the routines before it stop or start.
TEST_F(LifecycleTest, RoutinesStoppedOrStartedByOthersKeepTheRestInStep) {
    struct Case {
        const char* what;
        int actor, at, stops;
        std::vector<int> after;  // counts after the start (1 each) and 4 frames
    };
    // In the first case routine 0 reaches 2 in frame 1 and stops routine 1 before its turn, which
    // leaves that one at 1. In the third, routine 0 has already had its turn in frame 1 when
    // routine 2 stops it, so it stays at 2.
    const Case cases[] = {
        {"the first stops the second before its turn", 0, 2, 1, {5, 1, 5, 0}},
        {"the first stops itself", 0, 3, 0, {3, 5, 5, 0}},
        {"the last stops the first after its turn", 2, 2, 0, {2, 5, 5, 0}},
        {"the first starts a fourth, which waits for the next frame", 0, 2, -1, {5, 5, 5, 4}},
    };
    for (const Case& c : cases) {
        Engine e;
        HeadlessRunner run(e);
        auto& r = e.CreateObject("o").AddComponent<Counters>();
        r.actor = c.actor;
        r.at = c.at;
        r.stops = c.stops;
        // Handles are stored in routine order, as `stops` indexes them. An `at` of 1 would act
        // inside StartRoutine, before that routine's own handle is stored.
        for (int i = 0; i < 3; ++i) r.handles.push_back(r.StartRoutine(r.Count(i)));
        run.RunFrames(4);
        EXPECT_EQ(r.counts, c.after) << c.what;
        EXPECT_EQ(e.routineCount(), c.stops >= 0 ? 2u : 4u) << c.what;
    }
}

// However a component goes, it gets OnDisable then OnDestroy once, its routines stop and its
// delayed calls never run.
TEST_F(LifecycleTest, EveryWayOfDestroyingTearsDownAlike) {
    enum class How { Component, Object, Parent, SceneLoad, EngineEnd };
    for (How how : {How::Component, How::Object, How::Parent, How::SceneLoad, How::EngineEnd}) {
        g_calls.clear();
        // Declared outside the engine's scope, because the routine may write to it for as long as
        // the engine lives.
        int steps = 0;
        {
            Engine e;
            HeadlessRunner run(e, 0.02f);
            e.scenes().Register("next", [](Engine&) {});
            auto& parent = e.CreateObject("parent");
            auto& o = e.CreateObject("o", &parent.transform());
            auto& rec = o.AddComponent<Recorder>("r");
            auto& user = o.AddComponent<RoutineUser>();
            user.StartRoutine(user.Steps(&steps));
            run.RunFrames(1);
            rec.Invoke("Mark", 0.5f);  // due after the teardown: never runs
            g_calls.clear();
            const int stepsBefore = steps;
            switch (how) {
                case How::Component:
                    // The recorder and the routine's owner are separate components, so both have
                    // to go for the same checks to hold.
                    e.Destroy(rec);
                    e.Destroy(user);
                    break;
                case How::Object:
                    e.Destroy(o);
                    break;
                case How::Parent:
                    e.Destroy(parent);
                    break;
                case How::SceneLoad:
                    e.scenes().Load("next");
                    break;
                // Nothing to request: the engine's destructor does the teardown at the end of the
                // enclosing scope, before the record is checked.
                case How::EngineEnd:
                    break;
            }
            if (how != How::EngineEnd) {
                // 40 frames of 0.02 s are 0.8 s, past the 0.5 s delay, so a surviving delayed call
                // would add "r.mark" after the teardown and spoil the tail.
                run.RunFrames(40);
                EXPECT_EQ(e.routineCount(), 0u) << static_cast<int>(how);
                // The frame of the request still steps; nothing after it.
                EXPECT_LE(steps, stepsBefore + 1) << static_cast<int>(how);
            }
        }
        // Updates may still be recorded before the teardown, so only the last two entries are
        // compared. The min keeps the start inside the vector when fewer than two were recorded.
        const std::vector<std::string> tail(g_calls.end() - std::min<size_t>(2, g_calls.size()),
                                            g_calls.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"r.disable", "r.destroy"})) << static_cast<int>(how);
        // Taken after the engine has gone too, so a second OnDestroy at its end would be caught.
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.destroy"), 1) << static_cast<int>(how);
    }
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
    // An unknown name is reported by the result and reaches no member, as the list below confirms.
    EXPECT_FALSE(b.CallOperation("Quit"));
    EXPECT_EQ(b.pressed, (std::vector<std::string>{"Home", "Play"}));
}
