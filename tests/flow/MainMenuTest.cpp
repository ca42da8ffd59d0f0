/*
 * Exercises the main menu, splash and quit components against an in-memory engine, checking what
 * they leave in the scene, in stored preferences and in the list of recorded host calls. MenuParts
 * builds the scene the menu needs, and MenuFixture joins it to the harness so tests reach both
 * through one object. A typical test sets preferences or swaps services first, runs a frame so
 * that the menu starts, then presses its handlers and reads the results. Anything the menu reads
 * while starting must therefore be in place before that first frame.
 */
#include <gtest/gtest.h>

#include "flow/MainMenuController.h"
#include "flow/Quit.h"
#include "flow/SplashController.h"
#include "host/AdsManager.h"
#include "progress/ScreenSounds.h"
#include "progress/SelectionCamera.h"
#include "support/ScreenHarness.h"

using namespace eng;

namespace {

// The menu's scene values; the menu starts with the next frame.
struct MenuParts {
    // The pointers stay null until Build runs, and the objects they point to are made through the
    // harness, so use them only after Build and while that harness lives.
    MainMenuController* menu = nullptr;
    std::vector<SceneObject*> vehicles, riders;
    Button* service = nullptr;
    Text* serviceLabel = nullptr;

    // Wires the menu's public fields by hand. The component is added before its panels exist,
    // which works because nothing runs until the caller advances a frame. Passing 0 for a count
    // leaves that model list empty.
    void Build(test::ScreenHarness& h, int vehicleCount = 3, int animalCount = 2) {
        Engine& engine = h.engine;
        auto Object = [&h](const std::string& name, SceneObject* parent = nullptr) -> SceneObject& {
            return h.Object(name, parent);
        };
        // This name is also the address the host's answer is sent to with SendMessage, so the two
        // must stay the same.
        SceneObject& o = Object("MainMenuController");
        menu = &o.AddComponent<MainMenuController>();
        for (const char* panel :
             {"Main", "Store", "Setting", "Exit", "Loading", "SoundOnToggle", "SoundOffToggle"})
            Object(panel);
        menu->mainMenuPanel = engine.Find("Main");
        menu->storePanel = engine.Find("Store");
        menu->settingPanel = engine.Find("Setting");
        menu->exitPanel = engine.Find("Exit");
        menu->loadingPanel = engine.Find("Loading");
        menu->soundOn = engine.Find("SoundOnToggle");
        menu->soundOff = engine.Find("SoundOffToggle");
        menu->coinTexts = {&h.AddLabel("Coins1"), &h.AddLabel("Coins2")};
        menu->privacyLink = "https://example.org/privacy";
        menu->moreGameLink = "https://example.org/games";
        menu->backgroundMusic = &h.Source("Music");
        menu->buttonClick = &h.Source("Click");
        for (int i = 0; i < vehicleCount; ++i) {
            vehicles.push_back(&Object("Vehicle" + std::to_string(i)));
            menu->players.push_back(vehicles.back());
        }
        for (int i = 0; i < animalCount; ++i) {
            riders.push_back(&Object("Animal" + std::to_string(i)));
            menu->animals.push_back(riders.back());
        }
        // The menu finds this button by name instead of through a field, hence the controller's
        // own constant.
        service = &h.AddButton(MainMenuController::kServiceButtonName);
        SceneObject& label = Object("QuDaoLabel", &service->object());
        serviceLabel = &label.AddComponent<Text>();
        // A known starting text lets a test tell an ignored answer from one that changed the
        // label.
        serviceLabel->text = "service";
    }
};

struct MenuFixture : ::testing::Test, test::ScreenHarness, MenuParts {
    // Hides the inherited three-argument Build, so the call inside has to be qualified. The
    // fixture passes itself as the harness.
    void Build(int vehicleCount = 3, int animalCount = 2) {
        MenuParts::Build(*this, vehicleCount, animalCount);
    }
    // Builds with the default counts and runs the one frame in which the menu starts. Tests that
    // need other counts call Build and run the frame themselves.
    void Start() {
        Build();
        run.RunFrames(1);
    }
    static int ActiveCount(const std::vector<SceneObject*>& list) {
        int n = 0;
        for (auto* o : list) n += o->activeSelf();
        return n;
    }
    bool MusicPlaying() const { return menu->backgroundMusic->isPlaying(); }
};

TEST_F(MenuFixture, StartShowsTheMenuARandomModelTheCoinsAndAsksTheHost) {
    prefs->AddTotalCoins(1234);
    engine.time().SetTimeScale(0);  // left a paused race
    audio->SetPaused(true);
    engine.CreateObject("Ads").AddComponent<AdsManager>();
    Start();
    EXPECT_TRUE(menu->mainMenuPanel->activeSelf());
    for (auto* hidden : {"Store", "Setting", "Exit", "Loading"}) EXPECT_FALSE(engine.Find(hidden)) << hidden;
    EXPECT_TRUE(menu->soundOff->activeSelf());  // sound is on: the "switch off" toggle shows
    EXPECT_FALSE(menu->soundOn->activeSelf());
    EXPECT_TRUE(MusicPlaying());
    EXPECT_EQ(ActiveCount(vehicles), 1);
    EXPECT_EQ(ActiveCount(riders), 1);
    // Stops the test here when no target is set, since the next line dereferences it.
    ASSERT_TRUE(SelectionCamera::target(engine));
    EXPECT_TRUE(SelectionCamera::target(engine)->object().activeSelf());
    for (auto& t : menu->coinTexts) EXPECT_EQ(t->text, "1234");
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_FALSE(audio->paused());
    // Compares the whole list, so a missing, extra or reordered call fails.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"InitInterface", "ChaPing"}));
}

// Counts how often each model is shown over 30 seeds and needs at least one showing apiece. If the
// draws are even, the chance that some vehicle never appears is about 3 * (2/3)^30, or roughly
// 0.00002, and fixed seeds keep the outcome repeatable.
TEST(MainMenu, EveryVehicleAndAnimalCanBeTheOneOnShow) {
    std::vector<int> vehicles(3, 0), animals(2, 0);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        test::ScreenHarness h;
        // Seeding has to precede the frame below, because the menu picks its models when it
        // starts.
        h.engine.presentationRandom().Seed(seed);
        MenuParts parts;
        parts.Build(h);
        h.run.RunFrames(1);
        for (size_t i = 0; i < 3; ++i) vehicles[i] += parts.vehicles[i]->activeSelf();
        for (size_t i = 0; i < 2; ++i) animals[i] += parts.riders[i]->activeSelf();
    }
    for (int n : vehicles) EXPECT_GT(n, 0);
    for (int n : animals) EXPECT_GT(n, 0);
}

TEST_F(MenuFixture, WithSoundOffTheOnToggleShowsAndTheMusicObjectIsOffEvenWithMusicStoredOn) {
    // Set before Start, because the toggles take their state from the preference at that moment.
    prefs->SetSoundOff();
    Start();
    EXPECT_TRUE(prefs->isMusicOn);
    EXPECT_TRUE(menu->soundOn->activeSelf());
    EXPECT_FALSE(menu->soundOff->activeSelf());
    EXPECT_FALSE(menu->backgroundMusic->object().activeSelf());
}

TEST_F(MenuFixture, SoundIsTheMasterSwitchAndMusicSwitchesAlone) {
    Start();
    struct Case {
        const char* name;
        // Handlers pressed in order, held as member pointers so that one loop can run all the
        // cases.
        std::vector<void (MainMenuController::*)()> presses;
        bool sound, music, playing, clickActive;
    } cases[] = {
        {"off then on",
         {&MainMenuController::SoundOff, &MainMenuController::SoundOn},
         true,
         true,
         true,
         true},
        {"sound off", {&MainMenuController::SoundOff}, false, false, false, false},
        {"music off", {&MainMenuController::MusicOff}, true, false, false, true},
        {"music off then on",
         {&MainMenuController::MusicOff, &MainMenuController::MusicOn},
         true,
         true,
         true,
         true},
    };
    for (const Case& c : cases) {
        // Brings each case back to sound and music both on. For example, "sound off" leaves 0 and
        // 0 stored, this call restores 1 and 1, and "music off" then ends at 1 and 0.
        menu->SoundOn();
        for (auto press : c.presses) (menu->*press)();
        EXPECT_EQ(store->GetInt("SoundOn"), c.sound) << c.name;
        EXPECT_EQ(store->GetInt("MusicOn"), c.music) << c.name;
        EXPECT_EQ(prefs->isSoundOn, c.sound) << c.name;
        EXPECT_EQ(MusicPlaying(), c.playing) << c.name;
        EXPECT_EQ(menu->buttonClick->object().activeSelf(), c.clickActive) << c.name;
        // Only the start sets the toggle.
        EXPECT_TRUE(menu->soundOff->activeSelf()) << c.name;
    }
    // The last case ended with music on, so it is switched off again before the click is checked.
    menu->MusicOff();
    ASSERT_NE(screen::InterfaceClickSource(engine), nullptr);
    EXPECT_TRUE(screen::InterfaceClickSource(engine)->isPlaying());  // the click still sounds with music off
}

TEST_F(MenuFixture, ServiceButtonAnswersAccumulateListeners) {
    Start();
    // Drops the calls made during start, so the empty check below sees just what the click causes.
    host->calls.clear();
    menu->InitQuDao("2");  // unknown: nothing changes
    EXPECT_EQ(serviceLabel->text, "service");
    service->Click();
    EXPECT_TRUE(host->calls.empty());

    menu->InitQuDao("0");
    menu->InitQuDao("0");
    EXPECT_EQ(serviceLabel->text, "联系客服");
    service->Click();
    EXPECT_EQ(host->Count("KeFu"), 2);  // two answers, two listeners

    // A new answer replaces the label but keeps the earlier listeners. The next click therefore
    // adds two more KeFu calls, 2 + 2 = 4, and one MoreGame.
    menu->InitQuDao("1");
    EXPECT_EQ(serviceLabel->text, "更多精彩");
    service->Click();
    EXPECT_EQ(host->Count("KeFu"), 4);
    EXPECT_EQ(host->Count("MoreGame"), 1);
}

TEST_F(MenuFixture, HostAnswerReachesTheMenuByNameAndAMissingButtonIsLogged) {
    Start();
    engine.SendMessage("MainMenuController", "InitQuDao", "1");
    EXPECT_EQ(serviceLabel->text, "更多精彩");
    engine.Destroy(service->object());
    // Lets a frame pass after the destroy, so the next answer looks for a button that is gone.
    run.RunFrames(1);
    ScopedLogCapture log;
    // The operation still counts as handled when the button is missing; the problem shows up in
    // the log alone.
    EXPECT_TRUE(menu->CallOperation("InitQuDao", "0"));
    EXPECT_TRUE(log->Contains("InitQuDao: no scene object named \"QuDaoButton\"", LogLevel::Error));
}

TEST_F(MenuFixture, PlayLinksAndHostPages) {
    StubScene("PlayerSelection");
    Start();
    host->calls.clear();
    menu->OnClickSettingButton();
    menu->Private();
    menu->KeFu();
    menu->MoreGame();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"OnPanelCha", "YinSi", "KeFu", "MoreGame"}));
    menu->PrivacyPolicy();
    menu->MoreGames();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy", "https://example.org/games"}));
    menu->Play();
    EXPECT_TRUE(menu->loadingPanel->activeSelf());
    // The scene change is not immediate: the loading panel shows first, and a few frames are
    // allowed for the switch.
    run.RunFrames(4);
    EXPECT_EQ(engine.scenes().activeScene(), "PlayerSelection");
}

TEST_F(MenuFixture, ExitQuits) {
    Start();
    menu->ExitGame();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MenuFixture, AMenuWithoutModelsSaysWhatIsMissing) {
    ScopedLogCapture log;
    // Uses Build directly because Start would supply three vehicles. One empty list is enough to
    // trigger the message, which reports both counts.
    Build(0, 2);
    run.RunFrames(1);
    EXPECT_TRUE(log->Contains("players and animals need at least one model each (players: 0, animals: 2)",
                              LogLevel::Error));
}

// A host that refuses its calls is logged, each call once, and the menu still starts.
TEST_F(MenuFixture, AHostThatRefusesIsLoggedAndTheMenuStartsAnyway) {
    // Replaced before Start, since the menu makes its first host calls while starting.
    engine.Install<HostActivity>(std::make_unique<NoHost>());
    ScopedLogCapture log;
    Start();
    EXPECT_TRUE(log->Contains("host call \"InitInterface\" failed", LogLevel::Error));
    EXPECT_TRUE(log->Contains("host call \"ChaPing\" failed", LogLevel::Error));
    // Zero shows that the refusals did not escape from the menu's callbacks into the engine.
    EXPECT_EQ(engine.callbackFailures(), 0u);
}

TEST(Splash, LoadsTheMainMenuAfterItsWait) {
    test::ScreenHarness h;
    h.StubScene("MainMenu");
    h.engine.scenes().Register(
        "Splash", [](Engine& e) { e.CreateObject("Splash").AddComponent<SplashController>().waitTime = 2; });
    h.engine.scenes().Load("Splash");
    // Checks both sides of the 2 second wait: at 1.9 the splash is still active, and 1.9 + 0.2 =
    // 2.1 is past it. The three extra frames give the scene load time to finish.
    h.run.RunSeconds(1.9);
    EXPECT_EQ(h.engine.scenes().activeScene(), "Splash");
    h.run.RunSeconds(0.2);
    h.run.RunFrames(3);
    EXPECT_EQ(h.engine.scenes().activeScene(), "MainMenu");
}

TEST(QuitKey, EscapeQuitsTheApplication) {
    test::ScreenHarness h;
    h.Object("Quit").AddComponent<Quit>();
    // Another key goes first, to show that quitting depends on Escape and not on any key press.
    h.input->TapKey(Key::A);
    h.run.RunFrames(2);
    EXPECT_FALSE(h.engine.quitRequested());
    h.input->TapKey(Key::Escape);
    h.run.RunFrames(1);
    EXPECT_TRUE(h.engine.quitRequested());
}

}  // namespace
