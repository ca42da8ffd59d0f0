// The main menu's settings as a player uses them: the switches say their state, the volume
// buttons move the stored volume and the mix, the language button changes every label.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/store/MemoryStore.h"
#include "platform/ui/TextTable.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "progress/PlayerPrefsController.h"
#include "screens/SettingsPanel.h"
#include "support/MenuGame.h"

namespace {

// Every test starts on the main menu with the settings panel already open. `store` only watches
// the save: `game` owns it, so the pointer is good while the game lives.
struct SettingsPanelTest : ::testing::Test {
    eng::MemoryStore* store = nullptr;
    std::unique_ptr<test::MenuGame> game;

    void SetUp() override {
        auto memory = std::make_unique<eng::MemoryStore>();
        // Taken before the move, after which `memory` is empty.
        store = memory.get();
        game = std::make_unique<test::MenuGame>(std::move(memory));
        game->engine.Install(std::make_unique<eng::UiSystem>(game->engine));  // fingers on buttons
        content::RegisterMenuScenes(game->engine);
        game->engine.scenes().Load("MainMenu");
        game->run.RunFrames(3);
        game->Press("SettingButton");
    }
    PlayerPrefsController& prefs() { return *PlayerPrefsController::instance(game->engine); }
    // Find gives null for an object that is not active, so this is false for a hidden button as
    // well as for one that does not exist.
    bool Shown(const char* name) const { return game->engine.Find(name) != nullptr; }
};

TEST_F(SettingsPanelTest, SoundAndMusicButtonsSayTheirStateAndOnlyOneMusicButtonShows) {
    // The sound buttons are named for what a press does: SoundOffButton is the one showing while
    // sound is on, and its caption gives the present state.
    EXPECT_EQ(game->TextOf("SoundOffButton"), "音效: 开");
    EXPECT_FALSE(Shown("SoundOnButton"));
    EXPECT_FALSE(Shown("MusicOnButton"));
    EXPECT_FALSE(Shown("MusicOffButton"));
    EXPECT_EQ(game->TextOf("MusicButton"), "音乐: 开");
    game->Press("MusicButton");
    EXPECT_FALSE(prefs().isMusicOn);
    EXPECT_EQ(store->GetInt("MusicOn"), 0);
    EXPECT_EQ(game->TextOf("MusicButton"), "音乐: 关");
    game->Press("MusicButton");
    EXPECT_TRUE(prefs().isMusicOn);
    EXPECT_EQ(game->TextOf("MusicButton"), "音乐: 开");
    // Sound is the master switch: off, it takes the music with it, and the music button says so.
    game->Press("SettingCloseButton");
    // Pressed with the settings closed, then the panel is opened again to see that the music
    // caption follows. The music switch itself was left on just above.
    game->Press("SoundOffButton");
    EXPECT_EQ(game->TextOf("SoundOnButton"), "音效: 关");
    game->Press("SettingButton");
    EXPECT_EQ(game->TextOf("MusicButton"), "音乐: 关");
}

TEST_F(SettingsPanelTest, VolumeButtonsStepTheStoredVolumeAndTheMixWithinItsRange) {
    auto& audio = game->engine.Service<eng::AudioSystem>();
    EXPECT_EQ(game->TextOf("SoundVolumeValue"), "100");
    game->Press("SoundVolumeUp");  // already at the top
    EXPECT_EQ(prefs().soundVolumeValue, 100);
    // Each press is a step of 10: three take 100 to 70, which the mix holds as 0.7.
    for (int i = 0; i < 3; ++i) game->Press("SoundVolumeDown");
    EXPECT_EQ(store->GetInt("SoundVolume"), 70);
    EXPECT_FLOAT_EQ(audio.groupVolume(eng::AudioGroup::Effects), 0.7f);
    EXPECT_EQ(game->TextOf("SoundVolumeValue"), "70");
    eng::Slider* bar = game->engine.Find("SoundVolumeBar")->GetComponent<eng::Slider>();
    EXPECT_FLOAT_EQ(bar->normalizedValue(), 0.7f);
    // Ten presses reach 0 and two more must leave it there.
    for (int i = 0; i < 12; ++i) game->Press("MusicVolumeDown");
    EXPECT_EQ(store->GetInt("MusicVolume"), 0);
    EXPECT_FLOAT_EQ(audio.groupVolume(eng::AudioGroup::Music), 0.0f);
    // The two volumes are separate: taking the music to 0 leaves the effects at 0.7.
    EXPECT_FLOAT_EQ(audio.groupVolume(eng::AudioGroup::Effects), 0.7f);
    // The menu's music is one of the music sources.
    EXPECT_EQ(game->engine.FindObjectOfType<MainMenuController>()->backgroundMusic->group,
              eng::AudioGroup::Music);
}

TEST_F(SettingsPanelTest, AFingerOnTheBarSetsTheVolumeWhereItIsAndFollowsItsSlide) {
    const eng::Rect r = game->engine.Find("MusicVolumeSlide")->GetComponent<eng::UiRect>()->ScreenRect();
    // A point at the bar's middle height, a fraction of the way along: with the left edge at 100
    // and a width of 200, 0.25 is x 150. A fraction over 1 lies past the right end.
    auto at = [&](float fraction) { return eng::Vec2(r.min.x + r.size().x * fraction, r.center().y); };
    game->input->TouchDown(1, at(0.25f));
    game->run.RunFrames(2);
    EXPECT_EQ(store->GetInt("MusicVolume"), 25);
    game->input->TouchMove(1, at(0.8f));
    game->run.RunFrames(2);
    EXPECT_EQ(prefs().musicVolumeValue, 80);
    EXPECT_FLOAT_EQ(game->engine.Service<eng::AudioSystem>().groupVolume(eng::AudioGroup::Music), 0.8f);
    // Past the end it holds at the end; lifted, it stays.
    game->input->TouchMove(1, at(1.4f));
    game->run.RunFrames(2);
    // Lifted while still past the end, so the value that stays has to be the held 100 and not one
    // worked out from 1.4.
    game->input->TouchUp(1, at(1.4f));
    game->run.RunFrames(2);
    EXPECT_EQ(store->GetInt("MusicVolume"), 100);
    EXPECT_EQ(prefs().soundVolumeValue, 100);
}

TEST_F(SettingsPanelTest, TheLanguageButtonSwitchesAndStoresTheLanguage) {
    const std::string before = prefs().currentLanguage();
    game->Press("LanguageButton");
    const std::string after = prefs().currentLanguage();
    EXPECT_NE(after, before);
    // Stored as 1 for Chinese and 2 for English. The checks follow whichever language the press
    // led to, so the test does not rely on the one it starts in.
    EXPECT_EQ(store->GetInt("Language"), after == "en" ? 2 : 1);
    EXPECT_EQ(game->TextOf("LanguageButton"), after == "en" ? "语言: English" : "语言: 中文");
    // There are two languages, so a second press must lead back to the first.
    game->Press("LanguageButton");
    EXPECT_EQ(prefs().currentLanguage(), before);
}

TEST_F(SettingsPanelTest, TheControlsPageOpensFromSettingsWithTouchKeyboardAndGamepadAndGoesBack) {
    EXPECT_FALSE(Shown("ControlsPanel"));
    game->Press("ControlsButton");
    ASSERT_TRUE(Shown("ControlsPanel"));
    EXPECT_FALSE(Shown("SettingPanel"));  // it would show through
    // One column each for touch, keyboard and gamepad.
    for (const char* column : {"Controls0Lines", "Controls1Lines", "Controls2Lines"}) {
        const std::string lines = game->TextOf(column);
        // Eight line breaks mean at least nine lines of text in the column.
        EXPECT_GE(std::count(lines.begin(), lines.end(), '\n'), 8) << column;
    }
    game->Press("ControlsCloseButton");
    EXPECT_FALSE(Shown("ControlsPanel"));
    EXPECT_TRUE(Shown("SettingPanel"));
}

}  // namespace

// The picture button on the driving page goes round the platform's own choice, low, medium and
// high, says which, and stores it (QualityTest follows a stored one to the renderer).
TEST_F(SettingsPanelTest, ThePictureButtonGoesRoundTheQualitiesAndStoresEach) {
    game->Press("DrivingButton");
    EXPECT_EQ(game->TextOf("QualityButton"), "画质: 自动");
    // The automatic choice is an empty optional, not a quality of its own.
    EXPECT_FALSE(prefs().quality.has_value());
    struct Step {
        const char* caption;
        int stored;
    };
    // The order of the presses matters: each step goes on from the one before, and the fourth
    // wraps round to automatic, which is stored as 0.
    const Step steps[] = {{"画质: 低", 1}, {"画质: 中", 2}, {"画质: 高", 3}, {"画质: 自动", 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caption);
        game->Press("QualityButton");
        EXPECT_EQ(game->TextOf("QualityButton"), s.caption);
        EXPECT_EQ(store->GetInt("Quality"), s.stored);
        // An empty optional is read as 0 to match the stored number, so the three real qualities
        // must have the values 1 to 3.
        EXPECT_EQ(prefs().quality ? static_cast<int>(*prefs().quality) : 0, s.stored);
    }
}
