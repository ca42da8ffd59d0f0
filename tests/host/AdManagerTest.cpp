/*
 * Checks that ad and support operations reach the host by method name, and that a missing host is
 * survived. AdManager is created on first use, once for each engine, and stays through scene
 * loads. An operation writes its log line if it has one, then calls the installed HostActivity. A
 * refusal becomes an error entry and a false result, so the calling component carries on. The last
 * test covers AdsManager, which scenes create themselves and of which the first copy wins.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/AdManager.h"
#include "host/AdsManager.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/bridge/HostActivity.h"
#include "platform/core/Engine.h"

using namespace eng;

namespace {

// Accepts every call and keeps the method names in order, so tests can compare the exact sequence.
class RecordingHost final : public HostActivity {
public:
    std::vector<std::string> calls;
    // Stores a copy as a string, because a string_view may not outlive the call.
    void Call(std::string_view method) override { calls.emplace_back(method); }
};

// Starts up like the main menu: host initialisation, then an interstitial.
class MenuLike : public Component {
public:
    // Set between the two host calls: it stays false if the first one throws out of OnStart.
    bool reachedInterstitial = false;

protected:
    void OnStart() override {
        AdManager::instance(engine()).InitInterface();
        reachedInterstitial = true;
        AdManager::instance(engine()).ChaPing();
    }
};

// A bystander whose start shows that another component's refused calls do not stop the rest of the
// frame's start-up.
class StartsFine : public Component {
public:
    bool started = false;

protected:
    void OnStart() override { started = true; }
};

struct AdFixture : ::testing::Test {
    Engine engine;
    // Holds a reference to the engine, so it must be declared after it.
    HeadlessRunner run{engine};
    ScopedLogCapture log;
    // The engine takes ownership. The returned pointer is for reading the calls and is good while
    // the engine keeps this host.
    RecordingHost* InstallRecordingHost() {
        auto host = std::make_unique<RecordingHost>();
        RecordingHost* raw = host.get();
        engine.Install<HostActivity>(std::move(host));
        return raw;
    }
    size_t CountObjects(std::string_view name) {
        size_t n = 0;
        // Includes inactive objects, so a hidden duplicate is counted too. Each match adds 1.
        for (AdManager* m : engine.FindObjectsOfType<AdManager>(true)) n += m->object().name() == name;
        return n;
    }
};

TEST_F(AdFixture, FirstUseCreatesOnePersistentAndroidObj) {
    // An empty scene: whatever is found after loading it was carried over.
    engine.scenes().Register("Next", [](Engine&) {});
    AdManager& first = AdManager::instance(engine);
    EXPECT_EQ(first.object().name(), "AndroidObj");
    EXPECT_EQ(&AdManager::instance(engine), &first);
    engine.scenes().Load("Next");
    run.RunFrames(2);
    EXPECT_EQ(&AdManager::instance(engine), &first);  // survived the load; no second one
    EXPECT_EQ(CountObjects("AndroidObj"), 1u);
    // The line is written when an instance is set up, so a second entry would betray a second
    // instance.
    EXPECT_EQ(log->Count("初始化"), 1);
}

TEST_F(AdFixture, EachOperationLogsItsLineAndCallsTheHostMethodOfItsName) {
    RecordingHost* host = InstallRecordingHost();
    AdManager& ads = AdManager::instance(engine);
    struct Case {
        // A pointer to member lets one loop run all the operations.
        bool (AdManager::*op)();
        const char* method;
        const char* line;  // nullptr: no line
    };
    // KeFu and MoreGame share a log line, so only the host method tells them apart.
    const Case cases[] = {
        {&AdManager::ChaPing, "ChaPing", "一个普通的插屏"},
        {&AdManager::KeFu, "KeFu", "联系客服"},
        {&AdManager::MoreGame, "MoreGame", "联系客服"},
        {&AdManager::YinSi, "YinSi", "隐私政策"},
        {&AdManager::OnPanelCha, "OnPanelCha", "面板插屏"},
        {&AdManager::InGameCha, "InGameCha", "游戏中的插屏"},
        {&AdManager::GameVideo, "GameVideo", "视频广告"},
        {&AdManager::InitInterface, "InitInterface", nullptr},
    };
    for (const Case& c : cases) {
        // Both records are emptied for each case. The exact comparisons below then prove one call
        // and at most one line, free of the line written at creation.
        log->Clear();
        host->calls.clear();
        EXPECT_TRUE((ads.*c.op)());
        EXPECT_EQ(host->calls, std::vector<std::string>{c.method});
        if (c.line) {
            EXPECT_EQ(log->Messages(), std::vector<std::string>{c.line}) << c.method;
        } else {
            EXPECT_TRUE(log->entries().empty()) << c.method;
        }
    }
    host->calls.clear();
    EXPECT_TRUE(ads.CallOperation("YinSi"));  // reachable by name from scene bindings
    EXPECT_EQ(host->calls, std::vector<std::string>{"YinSi"});
}

// A call the host refuses is logged and answered with false; the handler that made it goes on, and
// nothing escapes to end the game.
TEST_F(AdFixture, WithoutAHostEachCallIsRefusedAndLoggedAndTheStartUpGoesOn) {
    auto& menu = engine.CreateObject("MainMenuController").AddComponent<MenuLike>();
    auto& other = engine.CreateObject("Other").AddComponent<StartsFine>();
    run.RunFrames(1);
    EXPECT_TRUE(menu.reachedInterstitial);
    // The line appears although the call was refused.
    EXPECT_EQ(log->Count("一个普通的插屏"), 1);
    EXPECT_TRUE(log->Contains("\"InitInterface\" failed: no host activity", LogLevel::Error));
    EXPECT_TRUE(log->Contains("\"ChaPing\" failed: no host activity", LogLevel::Error));
    EXPECT_TRUE(other.started);
    // The refusals came back as false. An exception leaving OnStart would have been counted here.
    EXPECT_EQ(engine.callbackFailures(), 0u);
}

TEST_F(AdFixture, WithAHostTheMenuStartUpReachesBothCalls) {
    // Has to be installed before the frame that runs OnStart, where the calls are made.
    RecordingHost* host = InstallRecordingHost();
    auto& menu = engine.CreateObject("MainMenuController").AddComponent<MenuLike>();
    run.RunFrames(1);
    EXPECT_TRUE(menu.reachedInterstitial);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"InitInterface", "ChaPing"}));
}

TEST_F(AdFixture, ARefusedCallHasWrittenItsLineFirst) {
    AdManager& ads = AdManager::instance(engine);
    // Drops the creation line, so that exactly two entries are left to check.
    log->Clear();
    EXPECT_FALSE(ads.GameVideo());
    const std::vector<std::string> lines = log->Messages();
    // Must stop the test on a mismatch, since both entries are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "视频广告");
    EXPECT_NE(lines[1].find("\"GameVideo\" failed: no host activity"), std::string::npos);
}

TEST(AdManagerEngines, EachEngineGetsItsOwnInstance) {
    // Both engines are alive at once, so an instance shared across the process would show up as
    // the same address.
    Engine a, b;
    AdManager& inA = AdManager::instance(a);
    AdManager& inB = AdManager::instance(b);
    EXPECT_NE(&inA, &inB);
    EXPECT_EQ(&inB.engine(), &b);
    EXPECT_NE(b.Find("AndroidObj"), nullptr);
}

// ---- the ad service holder ----

TEST(AdsManager, ALaterCopyDestroysItsOwnObjectAndTheFirstStays) {
    Engine engine;
    HeadlessRunner run(engine);
    for (const char* scene : {"MainMenu", "PlayerSelection"})
        engine.scenes().Register(scene, [scene](Engine& e) {
            // Named after its scene, so the checks can tell which copy survived.
            e.CreateObject(std::string("Ads in ") + scene).AddComponent<AdsManager>();
        });
    engine.scenes().Load("MainMenu");
    run.RunFrames(2);
    AdsManager* first = AdsManager::instance(engine).get();
    ASSERT_NE(first, nullptr);
    engine.scenes().Load("PlayerSelection");
    // Gives the second scene's copy time to find the first and remove itself.
    run.RunFrames(2);
    EXPECT_EQ(AdsManager::instance(engine).get(), first);
    // The first copy outlives the scene that made it, and the newcomer's whole object is gone, not
    // just its component.
    EXPECT_NE(engine.Find("Ads in MainMenu"), nullptr);
    EXPECT_EQ(engine.Find("Ads in PlayerSelection"), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(first->bannerId, eng::ads::kTestBannerUnit);
}

}  // namespace
