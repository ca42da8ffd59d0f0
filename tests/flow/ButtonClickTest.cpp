// Every button of every menu screen clicks, panels and dialogs included, through the one interface
// click that outlives the screen; the race's pause, win and fail panels click while the race's
// sound is paused; nothing clicks with sound switched off; driving controls make no click.
#include <gtest/gtest.h>

#include <set>

#include "platform/store/MemoryStore.h"
#include "progress/PlayerPrefsController.h"
#include "progress/ScreenSounds.h"
#include "support/MenuGame.h"
#include "support/RaceFixture.h"

using namespace eng;

namespace {

struct Screen {
    std::unique_ptr<test::MenuGame> game;
    explicit Screen(const std::string& scene, const std::vector<std::string>& presses = {},
                    bool sound = true) {
        auto store = std::make_unique<MemoryStore>();
        store->SetInt("TotalCoins", 100000);  // the shop's dialogs reach their buy buttons
        store->SetInt("SoundOn", sound ? 1 : 0);
        game = std::make_unique<test::MenuGame>(std::move(store));
        content::RegisterMenuScenes(game->engine);
        game->engine.scenes().Register("Gameplay", [](Engine&) {});  // where the level buttons lead
        game->engine.scenes().Load(scene);
        game->run.RunFrames(3);
        for (const std::string& p : presses) Click(p);
    }
    std::set<std::string> Buttons() const {
        std::set<std::string> names;
        for (Button* b : game->engine.FindObjectsOfType<Button>(false))
            if (b->IsInteractable()) names.insert(b->object().name());
        return names;
    }
    void Click(const std::string& name) {
        SceneObject* o = game->engine.Find(name);
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<Button>()->Click();
    }
    bool Clicking() {
        AudioSource* s = screen::InterfaceClickSource(game->engine);
        return s && s->isPlaying();
    }
};

TEST(ButtonClick, EveryButtonOfEveryMenuScreenAndItsPanelsClicks) {
    // The buttons that do not click: the customer-service button has no job until the host answers;
    // the skip button belongs to the desktop's stand-in for the host's video ad, not to the game.
    const std::set<std::string> silent = {"QuDaoButton", "AdVideoSkip"};
    int clicked = 0;
    for (const char* scene : {"MainMenu", "PlayerSelection", "LevelSelection"}) {
        const std::set<std::string> first = Screen(scene).Buttons();
        for (const std::string& a : first) {
            if (silent.count(a)) continue;
            Screen s(scene);
            s.Click(a);
            EXPECT_TRUE(s.Clicking()) << scene << ": " << a;
            ++clicked;
            // What the button opened on the same screen (a panel, a dialog): each of its buttons.
            if (s.game->engine.scenes().loading() || s.game->engine.scenes().activeScene() != scene) continue;
            s.game->run.RunFrames(1);
            for (const std::string& b : s.Buttons()) {
                if (first.count(b) || silent.count(b)) continue;
                Screen t(scene, {a});
                t.game->run.RunFrames(30);  // the first click is over
                ASSERT_FALSE(t.Clicking());
                t.Click(b);
                EXPECT_TRUE(t.Clicking()) << scene << ": " << a << " > " << b;
                ++clicked;
            }
        }
    }
    EXPECT_GT(clicked, 40);  // the screens were really walked
}

TEST(ButtonClick, TheClickOutlivesTheScreenItLeavesAndSoundOffSilencesIt) {
    Screen s("MainMenu");
    s.Click("PlayButton");
    Engine& e = s.game->engine;
    ASSERT_TRUE(s.game->run.RunUntil([&] { return e.scenes().activeScene() == "PlayerSelection"; }, 1));
    EXPECT_TRUE(s.Clicking()) << "still sounding on the next screen";

    Screen off("MainMenu", {}, false);
    for (const std::string& b : off.Buttons()) {
        if (b == "SoundOnButton") continue;  // switches sound on, and then clicks
        off.Click(b);
        EXPECT_FALSE(off.Clicking()) << b;
    }
}

TEST(ButtonClick, RacePanelsClickWhileTheRaceIsPausedAndMissilesDoNot) {
    RaceFixture f(false, 1);
    f.Start(1);
    f.run.RunFrames(300);  // past the countdown
    auto click = [&](const char* name) {
        f.Find(name).GetComponent<Button>()->Click();
        AudioSource* s = screen::InterfaceClickSource(f.engine);
        return s && s->isPlaying() && !s->isPaused();
    };
    auto quiet = [&] {
        f.run.RunFrames(30);
        AudioSource* s = screen::InterfaceClickSource(f.engine);
        return !s || !s->isPlaying();
    };
    ASSERT_TRUE(quiet());
    f.race().missile1 = 1;
    f.race().UpdateMissileInventory();
    EXPECT_FALSE(click("MissileButton1"));
    EXPECT_TRUE(click("PauseButton"));
    ASSERT_TRUE(quiet());
    ASSERT_TRUE(f.engine.Service<AudioSystem>().paused());
    EXPECT_TRUE(click("ResumeButton"));
    ASSERT_TRUE(quiet());
    f.race().gameComplete();
    f.run.RunFrames(200);  // the win panel, over a paused race
    ASSERT_TRUE(f.race().completePanel->activeSelf());
    ASSERT_TRUE(f.engine.Service<AudioSystem>().paused());
    EXPECT_TRUE(click("RetryButton"));
    f.run.RunFrames(3);
    AudioSource* s = screen::InterfaceClickSource(f.engine);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->time(), 0.0f) << "plays on through the pause and the reload";
}

}  // namespace
