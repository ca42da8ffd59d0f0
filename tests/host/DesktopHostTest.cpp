// The desktop stand-in for the phone's host activity, speaking the game's protocol.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/DesktopHost.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/Widgets.h"
#include "support/Answers.h"

using namespace eng;

namespace {

// Holds the two objects that the host's default settings address by name, and an Application whose
// link opener records the URL and reports success instead of opening it.
struct DesktopFixture : ::testing::Test {
    Engine engine;
    HeadlessRunner run{engine};
    std::vector<std::string> opened;
    Answers* menu = nullptr;
    Answers* garage = nullptr;

    void SetUp() override {
        engine.Install(std::make_unique<Application>(engine, [this](const std::string& url) {
            opened.push_back(url);
            return true;
        }));
        // Both the object name and the method name matter: an answer sent to another object or
        // under another method would not show up in received.
        menu = &engine.CreateObject("MainMenuController").AddComponent<Answers>("InitQuDao");
        garage = &engine.CreateObject("PlayerSelecionController").AddComponent<Answers>("AddMoneyCallBack");
    }
    DesktopHost& Install(DesktopHostSettings settings = {}) {
        auto host = std::make_unique<DesktopHost>(engine, std::move(settings));
        // The reference is taken before the pointer is moved away; it stays valid because the
        // engine then owns the same object.
        DesktopHost& ref = *host;
        engine.Install<HostActivity>(std::move(host));
        return ref;
    }
};

TEST_F(DesktopFixture, AnswersArriveBetweenFramesOnTheNamedObjects) {
    Install();
    CallHost(engine, "InitInterface");
    EXPECT_TRUE(menu->received.empty());  // never inside the caller's handler
    run.RunFrames(1);
    EXPECT_EQ(menu->received, std::vector<std::string>{"1"});
    // A second frame shows that the answer was taken off the queue and is not sent again.
    run.RunFrames(1);
    EXPECT_EQ(menu->received.size(), 1u);  // answered once per call
}

TEST_F(DesktopFixture, TheVideoPaysOnlyWhenWatchedToTheEnd) {
    DesktopHostSettings s;
    s.video.seconds = 2;
    Install(s);
    // With game time stopped the video can only advance on unscaled time.
    engine.time().SetTimeScale(0);  // a paused game does not hold the video

    CallHost(engine, "GameVideo");
    SceneObject* panel = engine.Find(ads::VideoPanel::kObjectName);
    ASSERT_NE(panel, nullptr);
    // The panel must sort at or above its declared order, so that it covers the game's own
    // canvases.
    EXPECT_GE(panel->GetComponent<UiCanvas>()->sortOrder, ads::VideoPanel::kSortOrder);
    // 1.5 s is short of the 2 s video, so no reward yet; the next 1.0 s brings the total to 2.5 s,
    // past the end.
    run.RunSeconds(1.5);
    EXPECT_TRUE(garage->received.empty());
    run.RunSeconds(1.0);
    EXPECT_EQ(garage->received, std::vector<std::string>{""});
    EXPECT_EQ(engine.Find(ads::VideoPanel::kObjectName), nullptr);

    // A second video after the first has closed: the host must accept it, or the Skip button below
    // would not be found.
    CallHost(engine, "GameVideo");
    run.RunFrames(1);
    engine.Find(ads::VideoPanel::kSkipButtonName)->GetComponent<Button>()->Click();
    // Longer than the full 2 s, so a reward that was merely delayed by the skip would have arrived
    // by now.
    run.RunSeconds(3);
    EXPECT_EQ(garage->received.size(), 1u);  // the skipped video paid nothing
    EXPECT_EQ(engine.Find(ads::VideoPanel::kObjectName), nullptr);
}

TEST_F(DesktopFixture, AnswerObjectsAndChannelAreSettings) {
    // It listens for the same method as the default menu object, so the configured object name
    // alone decides who gets the answer.
    auto& other = engine.CreateObject("Menu2").AddComponent<Answers>("InitQuDao");
    DesktopHostSettings s;
    s.mainMenuObject = "Menu2";
    s.channel = std::string("0");  // (plain assignment trips a g++ 12 -Wrestrict false positive)
    Install(s);
    CallHost(engine, "InitInterface");
    run.RunFrames(1);
    EXPECT_EQ(other.received, std::vector<std::string>{"0"});
    EXPECT_TRUE(menu->received.empty());
}

TEST_F(DesktopFixture, ServicePagesOpenTheirLinksAndAdsAreOnlyLogged) {
    DesktopHostSettings s;
    s.serviceUrl = "https://support.example.org/kart";
    // The reference is kept to read back the default privacy and more-games links, which this test
    // does not set itself.
    const DesktopHost& host = Install(s);
    ScopedLogCapture log;
    for (const char* m : {"YinSi", "KeFu", "MoreGame", "ChaPing", "OnPanelCha", "InGameCha"})
        CallHost(engine, m);
    run.RunFrames(1);
    // The order follows the calls above: YinSi opens the privacy page, KeFu the service page and
    // MoreGame the games page. The three ad calls add no link.
    EXPECT_EQ(opened,
              (std::vector<std::string>{host.settings().privacyUrl, "https://support.example.org/kart",
                                        host.settings().moreGamesUrl}));
    EXPECT_TRUE(menu->received.empty());
    EXPECT_TRUE(garage->received.empty());
    EXPECT_EQ(log->Count("desktop host: ChaPing"), 1);
    EXPECT_EQ(log->Count("desktop host: OnPanelCha"), 1);
    EXPECT_EQ(log->Count("desktop host: InGameCha"), 1);
}

// Two different outcomes: a refused link is a warning and the call returns normally, while a
// method the host does not know throws to the caller.
TEST_F(DesktopFixture, UnsafeLinkSettingsAreRefusedAndUnknownMethodsFail) {
    DesktopHostSettings s;
    s.privacyUrl = "file:///etc/passwd";
    Install(s);
    ScopedLogCapture log;
    CallHost(engine, "YinSi");
    // The refusal comes before the opener is reached, so nothing is recorded.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log->Contains("OpenLink refused", LogLevel::Warning));
    EXPECT_THROW(CallHost(engine, "ShowEverything"), HostCallError);
}

TEST_F(DesktopFixture, TheVideoShowsTheGamesTexts) {
    DesktopHostSettings s;
    s.video.seconds = 2;
    Install(s);
    CallHost(engine, "GameVideo");
    run.RunFrames(1);
    auto text = [&](const char* name) { return engine.Find(name)->GetComponent<Text>()->text; };
    EXPECT_EQ(text("AdVideoTitle"), "视频广告");
    // One frame into a 2 second video the countdown still shows the full number.
    EXPECT_EQ(text("AdVideoCountdown"), "2 秒");
    EXPECT_EQ(text("AdVideoSkipLabel"), "跳过");
}

}  // namespace
