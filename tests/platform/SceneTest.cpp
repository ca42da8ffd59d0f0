/*
 * Drives whole engines frame by frame and checks scenes, delayed calls, messages, templates,
 * lookups, events, random numbers and unloading. A test builds an Engine, lets HeadlessRunner step
 * it where time or deferred work matters, and then looks at what is left. Small components do the
 * observing: they count destructions, expose named operations, invoke from their own frame update
 * or create a successor as they die. The static counters in two of them outlive each test, so a
 * test that reads one sets it first.
 */
#include <gtest/gtest.h>

#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"

using namespace eng;

namespace {

// destroyedTotal is static because the component itself is gone when the count is wanted. It runs
// on across tests, so it has to be set to 0 just before the step being measured.
class Marker : public Component {
public:
    int value = 0;
    int destroyed = 0;
    static inline int destroyedTotal = 0;

protected:
    void OnDestroy() override { ++destroyedTotal; }
};

// Exposing both handlers in the constructor makes them reachable by name as soon as the component
// exists, for Invoke and SendMessage alike. They capture this, so they are good only while the
// component lives.
class Timed : public Component {
public:
    int hidden = 0;
    std::string lastArg;
    Timed() {
        Expose("Hide", [this] { ++hidden; });
        Expose("Echo", [this](std::string_view s) { lastArg = std::string(s); });
    }
};

}  // namespace

TEST(SceneTest, LoadKeepsSurvivorsAndDestroysTheRest) {
    Engine e;
    HeadlessRunner run(e);
    int builtA = 0, builtB = 0;
    e.scenes().Register("A", [&](Engine& en) {
        ++builtA;
        auto& keep = en.CreateObject("keeper");
        keep.AddComponent<Marker>().value = 7;
        en.DontDestroyOnLoad(keep);
        // The child is not marked itself; it has to outlive the load through its parent alone.
        en.CreateObject("child", &keep.transform());
        en.CreateObject("temporary").AddComponent<Marker>();
    });
    e.scenes().Register("B", [&](Engine& en) {
        ++builtB;
        en.CreateObject("b-object");
    });
    e.scenes().Load("A");
    run.RunFrames(1);
    ASSERT_EQ(builtA, 1);
    EXPECT_EQ(e.scenes().activeScene(), "A");
    // Refs and not pointers, because the next load destroys one of the two targets and a Ref can
    // still be asked afterwards whether its target lives.
    Ref<Marker> temp = e.Find("temporary")->GetComponent<Marker>();
    Ref<Marker> keeper = e.Find("keeper")->GetComponent<Marker>();
    Marker::destroyedTotal = 0;

    e.scenes().Load("B");
    run.RunFrames(1);
    EXPECT_EQ(builtB, 1);
    EXPECT_FALSE(temp);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->value, 7);
    EXPECT_NE(e.Find("child"), nullptr);
    EXPECT_NE(e.Find("b-object"), nullptr);
    EXPECT_EQ(Marker::destroyedTotal, 1);
    EXPECT_FLOAT_EQ(e.time().sinceLevelLoad(), 0.0f);
}

TEST(SceneTest, BackgroundLoadSwitchesAfterAFewFrames) {
    Engine e;
    HeadlessRunner run(e);
    e.scenes().Register("X", [](Engine& en) { en.CreateObject("x"); });
    e.scenes().LoadAsync("X");
    // One frame is too few for a background load, so nothing is built yet; after four frames in
    // all it must be done.
    run.RunFrames(1);
    EXPECT_TRUE(e.scenes().loading());
    EXPECT_EQ(e.Find("x"), nullptr);
    run.RunFrames(3);
    EXPECT_FALSE(e.scenes().loading());
    EXPECT_NE(e.Find("x"), nullptr);
}

TEST(SceneTest, UnknownSceneIsAnErrorNotACrash) {
    Engine e;
    ScopedLogCapture log;
    e.scenes().Load("Nowhere");
    EXPECT_TRUE(log->Contains("Nowhere", LogLevel::Error));
}

TEST(SceneTest, DelayedCallsUseScaledTimeAndDieWithTheirOwner) {
    Engine e;
    HeadlessRunner run(e, 0.1f);
    auto& o = e.CreateObject("o");
    auto& t = o.AddComponent<Timed>();
    t.Invoke("Hide", 1.0f);
    EXPECT_TRUE(t.IsInvoking("Hide"));
    // At scale 0 the 20 frames are 2 s of unscaled time, twice the delay, and still the call must
    // wait.
    e.time().SetTimeScale(0);
    run.RunFrames(20);
    EXPECT_EQ(t.hidden, 0);
    e.time().SetTimeScale(1);
    run.RunFrames(11);
    EXPECT_EQ(t.hidden, 1);
    // Survives deactivation, cancelled by destruction.
    o.SetActive(false);
    t.Invoke("Hide", 0.2f);
    run.RunFrames(3);
    EXPECT_EQ(t.hidden, 2);
    // Five frames are 0.5 s, past the 0.2 s delay, but the owner is destroyed first. t refers to a
    // dead component from here on, so nothing reads it again.
    t.Invoke("Hide", 0.2f);
    e.Destroy(o);
    run.RunFrames(5);
    ScopedLogCapture log;
    auto& o2 = e.CreateObject("o2");
    // An unknown name is reported when Invoke is called, not when the delay ends; no frame
    // follows.
    o2.AddComponent<Timed>().Invoke("Missing", 0.1f);
    EXPECT_TRUE(log->Contains("Missing", LogLevel::Error));
}

namespace {
// Invokes "Hide" from its frame update on a chosen frame, as a scene's button handler would.
class InvokesInFrame : public Timed {
public:
    uint64_t onFrame = 0;
    float delay = 0;

protected:
    void OnFrame() override {
        if (engine().time().frameCount() == onFrame) Invoke("Hide", delay);
    }
};
}  // namespace

// A delayed call never runs in the frame that made it, even with no delay; then it runs in the
// first frame whose scaled time has reached it.
TEST(SceneTest, DelayedCallsRunNoSoonerThanTheNextFrame) {
    struct Case {
        float delay;
        int framesUntilRun;  // after the frame that invoked, at 0.1 s frames
    };
    // With the call made in frame 3, a delay of 0.25 s has seen 0.1 s in frame 4, 0.2 s in frame 5
    // and 0.3 s in frame 6, so it runs after 3 frames. A delay of 0 still costs one.
    const Case cases[] = {{0.0f, 1}, {0.05f, 1}, {0.1f, 1}, {0.15f, 2}, {0.25f, 3}};
    for (const Case& c : cases) {
        Engine e;
        HeadlessRunner run(e, 0.1f);
        auto& t = e.CreateObject("o").AddComponent<InvokesInFrame>();
        t.onFrame = 3;
        t.delay = c.delay;
        run.RunFrames(3);
        ASSERT_EQ(e.time().frameCount(), 3u);
        EXPECT_EQ(t.hidden, 0) << "delay " << c.delay << ": ran in the frame that invoked it";
        // Stops one frame short of the expected one, which shows the call is not early; the single
        // frame after that shows it is not late.
        for (int i = 1; i < c.framesUntilRun; ++i) run.RunFrames(1);
        EXPECT_EQ(t.hidden, 0) << "delay " << c.delay;
        run.RunFrames(1);
        EXPECT_EQ(t.hidden, 1) << "delay " << c.delay;
    }
}

// An engine shut down with calls still pending lets go of their owners' life blocks.
TEST(SceneTest, PendingDelayedCallsDieWithTheEngine) {
    detail::LifeBlock* life = nullptr;
    {
        Engine e;
        auto& t = e.CreateObject("o").AddComponent<Timed>();
        t.Invoke("Hide", 100.0f);
        life = t.lifeBlock();
        detail::Retain(life);  // this test's own hold, so the block can be read afterwards
    }
    // The block outlasts its component with alive cleared, and the only reference left is the one
    // retained above.
    EXPECT_FALSE(life->alive);
    EXPECT_EQ(life->refs, 1u) << "a delayed call still holds its owner's life block";
    detail::Release(life);
}

TEST(SceneTest, MessagesReachNamedOperations) {
    Engine e;
    HeadlessRunner run(e);
    auto& t = e.CreateObject("Menu").AddComponent<Timed>();
    // Posted work waits for the next frame, which is why lastArg stays empty until RunFrames.
    e.PostToFrameThread([&] { e.SendMessage("Menu", "Echo", "1"); });
    EXPECT_EQ(t.lastArg, "");
    run.RunFrames(1);
    EXPECT_EQ(t.lastArg, "1");
    ScopedLogCapture log;
    EXPECT_FALSE(e.SendMessage("Menu", "Nope"));
    EXPECT_FALSE(e.SendMessage("Nobody", "Echo"));
    EXPECT_EQ(log->entries().size(), 2u);
}

TEST(SceneTest, TemplatesSpawnFreshCopiesCreatedAfterTheirValues) {
    Engine e;
    // The builder runs anew for each Spawn, so two spawns give two separate "inner" children; the
    // tag count below relies on that.
    Template t("Box", [](SceneObject& root) {
        root.AddComponent<Marker>().value = 3;
        root.engine().CreateObject("inner", &root.transform()).SetTag("Inner");
    });
    auto& a = e.Spawn(t, Vec3(1, 2, 3), math::kIdentity);
    auto& b = e.Spawn(t);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.name(), "Box");
    EXPECT_EQ(a.GetComponent<Marker>()->value, 3);
    EXPECT_EQ(a.transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(e.FindAllWithTag("Inner").size(), 2u);
    EXPECT_THROW(e.Spawn(Template{}), MissingReference);
}

TEST(SceneTest, LookupsOnObjectChildrenAndParents) {
    Engine e;
    auto& root = e.CreateObject("root");
    auto& a = e.CreateObject("a", &root.transform());
    auto& a1 = e.CreateObject("a1", &a.transform());
    auto& b = e.CreateObject("b", &root.transform());
    auto& m1 = a1.AddComponent<Marker>();
    auto& m2 = b.AddComponent<Marker>();
    m1.value = 1;
    m2.value = 2;
    // Depth first: a's subtree comes before b.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m1);
    // Switching a off hides a1 too, as an object under an inactive parent counts as inactive.
    // Passing true brings it back into the search.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m2);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m1);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 1u);
    auto& rootMarker = root.AddComponent<Marker>();
    // The search upwards starts at the object itself and stops at the nearest match, so b and its
    // child c give m2 and not the Marker on the root.
    EXPECT_EQ(b.GetComponentInParent<Marker>(), &m2);
    EXPECT_EQ(e.CreateObject("c", &b.transform()).GetComponentInParent<Marker>(), &m2);
    EXPECT_EQ(a1.GetComponentInParent<Marker>(true), &m1);
    EXPECT_EQ(e.FindObjectsOfType<Marker>().size(), 2u);  // a1 is inactive
    EXPECT_EQ(e.FindObjectsOfType<Marker>(true).size(), 3u);
    (void)rootMarker;
}

// GetComponent remembers its last answer: adding, destroying and asking for other types in between
// must never leave it stale (a final type takes the exact-type path).
class FinalMarker final : public Marker {};

TEST(SceneTest, GetComponentFollowsAddsAndDestroys) {
    Engine e;
    HeadlessRunner run(e);
    auto& o = e.CreateObject("o");
    EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(o.GetComponent<FinalMarker>(), nullptr);
    auto& m = o.AddComponent<Marker>();
    EXPECT_EQ(o.GetComponent<Marker>(), &m);
    EXPECT_EQ(o.GetComponent<FinalMarker>(), nullptr);
    auto& f = o.AddComponent<FinalMarker>();
    EXPECT_EQ(o.GetComponent<FinalMarker>(), &f);
    EXPECT_EQ(o.GetComponent<Marker>(), &m);  // the first that is one
    // With m gone the answer moves on to f, which is a Marker by inheritance. The frame in between
    // lets the destruction finish.
    e.Destroy(m);
    run.RunFrames(1);
    EXPECT_EQ(o.GetComponent<Marker>(), &f);
    e.Destroy(f);
    run.RunFrames(1);
    EXPECT_EQ(o.GetComponent<FinalMarker>(), nullptr);
    EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
    const SceneObject& c = o;
    EXPECT_EQ(c.GetComponent<const Marker>(), nullptr);
}

TEST(SceneTest, EventsCallInOrderAndSkipDeadOwners) {
    Engine e;
    Event<int, float> ev;
    std::vector<int> order;
    auto& owner = e.CreateObject("owner");
    ev.AddListener([&](int a, float) { order.push_back(a); });
    ev.AddListener(owner, [&](int a, float) { order.push_back(a * 10); });
    ListenerId third = ev.AddListener([&](int a, float) { order.push_back(a * 100); });
    ev.Invoke(1, 0);
    EXPECT_EQ(order, (std::vector<int>{1, 10, 100}));
    ev.RemoveListener(third);
    // One listener left by its id, this one leaves through its owner's death; only the unowned
    // first listener still answers.
    e.Destroy(owner);
    HeadlessRunner(e).RunFrames(1);
    order.clear();
    ev.Invoke(2, 0);
    EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST(SceneTest, RandomIsSeededAndUniform) {
    Random a(42), b(42), c(43);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
    EXPECT_NE(a.NextU32(), c.NextU32());
    int counts[4] = {};
    // The upper bound is exclusive: a 4 would index past counts. 4000 draws over 4 values average
    // 1000 each, and the fixed seed makes the result repeat.
    for (int i = 0; i < 4000; ++i) ++counts[a.Range(0, 4)];
    for (int n : counts) EXPECT_NEAR(n, 1000, 150);
    for (int i = 0; i < 1000; ++i) {
        float v = a.Value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_EQ(a.Range(5, 5), 5);
}

namespace {
// Every one that goes leaves another behind, `budget` times in all.
class Regrow : public Component {
public:
    static inline int budget = 0;

protected:
    void OnDestroy() override {
        // The decrement happens even when nothing is left to make: a budget of 3 allows three
        // regrowths and ends at -1 on the fourth destruction.
        if (budget-- > 0) engine().CreateObject("regrown").AddComponent<Regrow>();
    }
};
}  // namespace

TEST(SceneTest, UnloadEndsAfterItsRoundsAndSaysSo) {
    struct Case {
        int budget;
        bool cut;
    };
    // Budget 3 dies out in the fourth round. Budget 50 is cut after eight, leaving 42 and one
    // object made by the last handler.
    for (const Case& c : {Case{3, false}, Case{50, true}}) {
        ScopedLogCapture log;
        Engine e;
        HeadlessRunner run(e);
        e.scenes().Register("next", [](Engine&) {});
        e.CreateObject("first").AddComponent<Regrow>();
        Regrow::budget = c.budget;
        e.scenes().Load("next");
        run.RunFrames(1);
        EXPECT_EQ(log->Contains("Unloading stopped after 8 rounds", LogLevel::Error), c.cut) << c.budget;
        // Each round takes the objects the last one's handlers made: eight rounds, eight regrown.
        EXPECT_EQ(e.Find("regrown") != nullptr, c.cut) << c.budget;
        EXPECT_EQ(Regrow::budget, c.cut ? c.budget - 8 : -1) << c.budget;
        // A Regrow left over in the cut case must not make another if its handler runs while the
        // engine goes out of scope.
        Regrow::budget = 0;
    }
}

TEST(SceneTest, EachEngineCountsItsOwnReparenting) {
    Engine a, b;
    Transform& parentA = a.CreateObject("parent").transform();
    Transform& childA = a.CreateObject("child").transform();
    // Read before "still" is created, so making a root object must not count as reparenting
    // either. It also serves as the baseline for a, since both engines are new.
    const uint64_t before = b.hierarchyVersion();
    const uint64_t poseB = b.CreateObject("still").transform().poseVersion();
    childA.SetParent(&parentA);
    childA.SetParent(nullptr);
    EXPECT_GE(a.hierarchyVersion(), before + 2);
    EXPECT_EQ(b.hierarchyVersion(), before);
    EXPECT_EQ(b.Find("still")->transform().poseVersion(), poseB);
}
