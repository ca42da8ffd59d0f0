/*
 * Runs a LevelSelectionController without a real scene: BuildLevels wires its panels, button lists
 * and sounds by hand, a frame lets it start, and the tests then call the operations its buttons
 * would call. Results are read from the progress store, the panels' active state, the buttons'
 * usable flag, the log and the active scene. The two table tests build a new harness for each row,
 * while the others share LevelFixture's helpers. Whatever the controller reads at its start must
 * be set before the first frame, and a scene change needs a few frames before it can be checked.
 */
#include <gtest/gtest.h>

#include "flow/LevelSelectionController.h"
#include "progress/ScreenSounds.h"
#include "support/ScreenHarness.h"

using namespace eng;

namespace {

// The screen's scene values; it starts with the next frame. The level buttons start unusable,
// as a scene may leave them.
LevelSelectionController& BuildLevels(test::ScreenHarness& h, bool isMode, bool isEnvironment,
                                      int perList = 11) {
    auto& ls = h.Object("LevelSelectionController").AddComponent<LevelSelectionController>();
    ls.isMode = isMode;
    ls.isEnvironment = isEnvironment;
    ls.modeSelectionPanel = &h.Object("Mode");
    ls.levelSelectionPanel1 = &h.Object("List1");
    ls.levelSelectionPanel2 = &h.Object("List2");
    ls.environmentSelectionPanel = &h.Object("Environment");
    ls.loadingPanel = &h.Object("Loading");
    for (int i = 0; i < perList; ++i) {
        for (auto* list : {&ls.levels1, &ls.levels2}) {
            // Both lists get the same names (Level1 to Level11 twice by default), so a test must
            // reach a button through levels1 or levels2, not by its name.
            Button& b = h.AddButton("Level" + std::to_string(i + 1));
            b.interactable = false;
            list->push_back(&b);
        }
    }
    ls.backgroundMusic = &h.Source("Music");
    ls.buttonClick = &h.Source("Click");
    return ls;
}

struct LevelFixture : ::testing::Test, test::ScreenHarness {
    // Null until Build runs, so every test calls Build first.
    LevelSelectionController* levels = nullptr;

    void SetUp() override { StubScene("Gameplay"), StubScene("PlayerSelection"); }
    void Build(bool isMode = false, bool isEnvironment = false) {
        levels = &BuildLevels(*this, isMode, isEnvironment);
        run.RunFrames(1);
    }
    bool Shown(SceneObject* panel) const { return panel->activeSelf(); }
    // BuildLevels leaves every button unusable, so true here means the controller has set both
    // lists, including the one not shown.
    bool AllUsable() const {
        for (auto* list : {&levels->levels1, &levels->levels2})
            for (auto& b : *list)
                if (!b->interactable) return false;
        return true;
    }
    void LoadsGameplay() {
        // Checked before any frame runs: the panel must appear within the call that starts the
        // load, and it belongs to the screen being left.
        EXPECT_TRUE(levels->loadingPanel->activeSelf());
        run.RunFrames(4);
        EXPECT_EQ(engine.scenes().activeScene(), "Gameplay");
    }
};

TEST(LevelSelection, OpensOnThePanelTheSceneAsksForUnlessComingBackFromARace) {
    struct Case {
        bool showLevels, isMode, isEnvironment;
        const char* shown;
        bool buttonsSet;
    } cases[] = {
        {false, true, false, "Mode", false},        {false, true, true, "Mode", false},
        {false, false, true, "Environment", false}, {false, false, false, "List1", false},
        {true, true, false, "List1", true},  // back from Next: the list, with the buttons set
        {true, false, true, "List1", true},
    };
    for (const Case& c : cases) {
        test::ScreenHarness h;
        h.prefs->showLevels = c.showLevels;
        LevelSelectionController& ls = BuildLevels(h, c.isMode, c.isEnvironment, 1);
        h.run.RunFrames(1);
        for (const char* p : {"Mode", "List1", "List2", "Environment", "Loading"})
            EXPECT_EQ(h.engine.Find(p) != nullptr, std::string(p) == c.shown) << p << " for " << c.shown;
        // The second list is probed although the first is shown, because coming back from a race
        // must set the buttons of both.
        EXPECT_EQ(ls.levels2[0]->interactable, c.buttonsSet) << c.shown;
        EXPECT_EQ(h.host->calls, std::vector<std::string>{"ChaPing"});
    }
}

TEST_F(LevelFixture, FreeModeStartsTheRaceAndStillSetsTheButtons) {
    Build(true);
    ScopedLogCapture log;
    levels->SelectMode(1);
    EXPECT_EQ(prefs->currentMode, 1);
    EXPECT_TRUE(AllUsable());
    EXPECT_TRUE(log->Contains("Levels Initialization"));
    // Logged with isLocked left as built; the next test sets it and expects no such line, yet the
    // buttons become usable either way.
    EXPECT_TRUE(log->Contains("Not Locked"));
    LoadsGameplay();
}

TEST_F(LevelFixture, LevelModeShowsTheFirstListWithEveryLevelUsableWhateverIsLockedSays) {
    Build(true);
    levels->isLocked = true;
    ScopedLogCapture log;
    // Goes by operation name and text argument, so the lookup and the conversion of "2" to a
    // number are tested too.
    levels->CallOperation("SelectMode", "2");
    EXPECT_EQ(prefs->currentMode, 2);
    EXPECT_FALSE(Shown(levels->modeSelectionPanel.get()));
    EXPECT_TRUE(Shown(levels->levelSelectionPanel1.get()));
    EXPECT_TRUE(AllUsable());
    EXPECT_FALSE(log->Contains("Not Locked"));
    // The same wait as in LoadsGameplay, long enough for a load started by mistake to show.
    run.RunFrames(4);
    EXPECT_EQ(engine.scenes().activeScene(), "");
}

TEST_F(LevelFixture, EnvironmentChoosesTheList) {
    Build(false, true);
    levels->SelectEnvionment(2);
    EXPECT_EQ(prefs->currentEnvironment, 2);
    EXPECT_EQ(levels->selectedEnvironment(), 2);
    EXPECT_FALSE(Shown(levels->environmentSelectionPanel.get()));
    EXPECT_TRUE(Shown(levels->levelSelectionPanel2.get()));
    EXPECT_FALSE(Shown(levels->levelSelectionPanel1.get()));
    levels->SelectEnvionment(1);
    EXPECT_TRUE(Shown(levels->levelSelectionPanel1.get()));
    EXPECT_FALSE(Shown(levels->levelSelectionPanel2.get()));
    EXPECT_FALSE(levels->levels2[0]->interactable);  // the buttons are not set here
}

// The race takes its look from the stored environment: it must be the one whose list was shown,
// on every way to a list (a store left at 0 used to show the first list and race at dusk).
TEST(LevelSelection, TheStoredEnvironmentIsTheListShown) {
    struct Case {
        const char* path;
        bool showLevels, isMode;
        int picked;  // 0: no environment button pressed
        int expected;
        const char* shown;
    } cases[] = {
        {"level mode", false, true, 0, 1, "List1"},
        {"level mode, then the second environment", false, true, 2, 2, "List2"},
        {"second, then back to the first", false, true, -1, 1, "List1"},
        {"back from a race", true, false, 0, 1, "List1"},
        {"the scene opens on the list", false, false, 0, 1, "List1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::ScreenHarness h;
        h.StubScene("Gameplay");
        h.prefs->showLevels = c.showLevels;
        // No row expects 0, so the controller itself must have written the value found at the end.
        h.prefs->currentEnvironment = 0;
        LevelSelectionController& ls = BuildLevels(h, c.isMode, false, 1);
        h.run.RunFrames(1);
        if (c.isMode) ls.SelectMode(2);
        // A picked of 2 makes only this call and expects 2; -1 makes this call and the next,
        // ending on 1; 0 makes neither.
        if (c.picked != 0) ls.SelectEnvionment(2);
        if (c.picked < 0) ls.SelectEnvionment(1);
        EXPECT_EQ(h.prefs->currentEnvironment, c.expected);
        EXPECT_TRUE(h.engine.Find(c.shown) != nullptr);
    }
}

TEST_F(LevelFixture, ALevelButtonStoresItsLevelAndStartsTheRace) {
    Build();
    ScopedLogCapture log;
    levels->levels1[4]->onClick.AddListener([this] { levels->SelectLevel(5); });
    // Opening straight on the list leaves the buttons unusable, so this one is enabled by hand.
    // Index 4 is the fifth button, hence level 5 in the listener.
    levels->levels1[4]->interactable = true;
    levels->levels1[4]->Click();
    EXPECT_EQ(prefs->currentLevel, 5);
    EXPECT_TRUE(log->Contains("Level Num5"));
    // Heard through the interface click, which outlives the screen the button leaves.
    ASSERT_NE(screen::InterfaceClickSource(engine), nullptr);
    EXPECT_TRUE(screen::InterfaceClickSource(engine)->isPlaying());
    // The clips are compared, not the sources: the click plays from a separate source that borrows
    // the button's clip.
    EXPECT_EQ(screen::InterfaceClickSource(engine)->clip, levels->buttonClick->clip);
    LoadsGameplay();
}

TEST_F(LevelFixture, WithoutAProgressStoreTheChoicesAreSkippedButTheRaceStarts) {
    Build();
    // The store is gone after this, so the test no longer reads prefs and checks only the loading
    // panel and the scene.
    engine.Destroy(prefs->object());
    run.RunFrames(1);
    levels->SelectLevel(3);
    LoadsGameplay();
}

TEST_F(LevelFixture, BackGoesToTheGarage) {
    Build();
    levels->Back();
    run.RunFrames(4);
    EXPECT_EQ(engine.scenes().activeScene(), "PlayerSelection");
}

}  // namespace
