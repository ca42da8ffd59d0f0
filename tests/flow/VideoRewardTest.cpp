// The rewarded video on the real menu screens, by keyboard and controller: while it plays it owns
// the keys, only one plays at a time, and its coins arrive even when its screen was left.
#include <gtest/gtest.h>

#include "platform/ads/VideoPanel.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/UiNavigation.h"
#include "progress/PlayerSelecionController.h"
#include "progress/PurchasHandler.h"
#include "support/MenuGame.h"

using namespace eng;

namespace {

struct VideoFixture : ::testing::Test {
    MemoryStore* store = nullptr;
    std::unique_ptr<test::MenuGame> game;
    int quits = 0;

    void SetUp() override {
        auto memory = std::make_unique<MemoryStore>();
        store = memory.get();
        game = std::make_unique<test::MenuGame>(std::move(memory), /*videoSeconds=*/1);
        content::RegisterMenuScenes(game->engine);
    }
    void Open(const char* scene) {
        game->engine.scenes().Load(scene);
        game->run.RunFrames(3);
    }
    void Tap(Key k) {
        game->input->TapKey(k);
        game->run.RunFrames(2);
    }
    int Panels() { return static_cast<int>(game->engine.FindObjectsOfType<ads::VideoPanel>().size()); }
    Button* Skip() {
        SceneObject* o = game->engine.Find(ads::VideoPanel::kSkipButtonName);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    // The focused button of the screen's own navigation (not the video's).
    Button* ScreenFocus(const char* canvas) {
        SceneObject* o = game->engine.Find(canvas);
        return o ? o->GetComponent<UiNavigation>()->focused() : nullptr;
    }
};

TEST_F(VideoFixture, TheGaragesVideoOwnsTheKeysWhileItPlays) {
    Open("PlayerSelection");
    Tap(Key::RightArrow);  // the garage's own focus, before the video
    Button* before = ScreenFocus("GarageCanvas");
    ASSERT_NE(before, nullptr);
    game->Press("AddMoneyButton");
    ASSERT_EQ(Panels(), 1);
    ASSERT_NE(Skip(), nullptr);
    EXPECT_TRUE(Skip()->focused);  // the skip button has the focus
    for (Key k : {Key::RightArrow, Key::DownArrow, Key::LeftArrow, Key::C, Key::Escape}) Tap(k);
    EXPECT_EQ(ScreenFocus("GarageCanvas"), before);  // nothing beneath moved
    EXPECT_EQ(store->GetInt("TotalCoins"), 0);       // C did not grant while the video owned the keys
    EXPECT_FALSE(game->engine.quitRequested());      // nor did Escape leave the game
    EXPECT_EQ(Panels(), 1);
    Tap(Key::Return);  // presses the focused skip button
    game->run.RunFrames(2);
    EXPECT_EQ(Panels(), 0);
    game->run.RunSeconds(2);
    EXPECT_EQ(store->GetInt("TotalCoins"), 0);  // skipped: no coins
    // Afterwards the garage's keys work again.
    Tap(Key::C);
    EXPECT_EQ(store->GetInt("TotalCoins"), 5000);
}

TEST_F(VideoFixture, TheControllerSkipsTheVideoToo) {
    Open("PlayerSelection");
    game->Press("AddMoneyButton");
    Gamepad pad;
    pad.connected = true;
    pad.buttons[static_cast<size_t>(GamepadButton::South)] = true;
    game->input->SetGamepad(0, pad);
    game->run.RunFrames(2);
    EXPECT_EQ(Panels(), 0);
    game->run.RunSeconds(2);
    EXPECT_EQ(store->GetInt("TotalCoins"), 0);
}

TEST_F(VideoFixture, ASecondRequestWhileOnePlaysIsRefusedAndPaysOnce) {
    Open("PlayerSelection");
    ScopedLogCapture log;
    game->Press("AddMoneyButton");
    // Enter held on the garage's button, a binding or a tool pressing it again: the host says no,
    // which is logged, and the press does nothing more (it used to end the program).
    for (int i = 0; i < 2; ++i) {
        game->engine.Find("AddMoneyButton")->GetComponent<Button>()->Click();
        game->run.RunFrames(1);
    }
    EXPECT_EQ(Panels(), 1);
    EXPECT_TRUE(log->Contains("a video is already playing", LogLevel::Error));
    EXPECT_EQ(game->engine.callbackFailures(), 0u);
    game->run.RunSeconds(3);
    EXPECT_EQ(store->GetInt("TotalCoins"), 5000);
    EXPECT_EQ(game->TextOf("GarageCoins"), "5000");
}

TEST_F(VideoFixture, LeavingTheGarageDuringItsVideoStillPays) {
    struct Case {
        const char* what;
        const char* leaveBy;    // a button of the garage, pressed while the video plays
        const char* landsOn;    // the screen shown when the video ends
        const char* coinLabel;  // that screen's coin label, refreshed by the late reward
    } cases[] = {
        {"back to the menu", "GarageBackButton", "MainMenu", "MenuCoins"},
        // Into the garage again: the new garage takes the answer and shows it.
        {"away and back", "GarageBackButton", "PlayerSelection", "GarageCoins"},
    };
    for (const Case& c : cases) {
        store->SetInt("TotalCoins", 100);
        Open("PlayerSelection");
        game->Press("AddMoneyButton");
        game->engine.Find(c.leaveBy)->GetComponent<Button>()->Click();
        game->WaitFor("MainMenu");
        if (std::string(c.landsOn) == "PlayerSelection") Open("PlayerSelection");
        game->run.RunSeconds(2);
        EXPECT_EQ(store->GetInt("TotalCoins"), 5100) << c.what;
        EXPECT_EQ(game->TextOf(c.coinLabel), "5100") << c.what;
        game->run.RunSeconds(2);
        EXPECT_EQ(store->GetInt("TotalCoins"), 5100) << c.what << ": paid once";
    }
}

TEST_F(VideoFixture, LeavingTheMenuDuringTheShopsVideoStillPays) {
    store->SetInt("TotalCoins", 100);
    Open("MainMenu");
    game->Press("StoreButton");
    game->run.RunSeconds(2);  // the desktop ad loads
    game->Press("RewardedVideoButton");
    ASSERT_EQ(Panels(), 1);
    // A second press while it plays shows nothing more.
    PurchasHandler::instance(game->engine)->Rewarded_Ad_Button();
    game->run.RunFrames(2);
    EXPECT_EQ(Panels(), 1);
    // Out of the store and on to the garage.
    game->engine.Find("StoreCloseButton")->GetComponent<Button>()->Click();
    game->engine.Find("PlayButton")->GetComponent<Button>()->Click();
    game->WaitFor("PlayerSelection");
    game->run.RunSeconds(6);  // the desktop ad's video
    EXPECT_EQ(store->GetInt("TotalCoins"), 300);
    EXPECT_EQ(game->TextOf("GarageCoins"), "300");
    game->run.RunSeconds(3);
    EXPECT_EQ(store->GetInt("TotalCoins"), 300);
}

}  // namespace
