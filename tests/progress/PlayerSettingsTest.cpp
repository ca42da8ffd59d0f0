// The settings the progress store keeps beside the switches: the two volumes, the language and the
// first race's tips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/TextTable.h"
#include "support/ScreenHarness.h"

namespace {

using eng::AudioGroup;

// LANG for one test (LC_ALL and LC_MESSAGES cleared), put back afterwards.
class ScopedLocale {
public:
    // Each old value is copied into a std::string before the first setenv, because the pointer
    // getenv returns may not survive a change to the environment.
    explicit ScopedLocale(const char* lang) {
        for (int i = 0; i < 3; ++i)
            if (const char* v = std::getenv(kNames[i])) saved_[i] = v;
        setenv("LC_ALL", "", 1);
        setenv("LC_MESSAGES", "", 1);
        setenv("LANG", lang, 1);
    }
    // A variable that was not set before is unset again rather than set to an empty string, so
    // later tests in the process find the environment as it was.
    ~ScopedLocale() {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Indexed like kNames; an empty optional means the variable was not set at all.
    std::optional<std::string> saved_[3];
};

// The language the engine's own text state holds, read apart from the prefs so that a test can
// tell a change that reached the engine from one the prefs only remember.
std::string Shown(eng::Engine& e) {
    return e.Local<eng::TextLanguage>().language;
}

// A stored volume outside 0 to 100 is not pulled to the nearest end: both 250 and -1 start at the
// full 100 and are logged. 0 is a valid volume and must not be taken for an absent one.
TEST(PlayerSettingsTest, VolumesStartFromTheStoreAndReachTheMixAtOnce) {
    struct Case {
        const char* what;
        std::optional<int32_t> stored;  // none: absent
        int32_t volume;
        bool logged;
    } cases[] = {
        {"absent", std::nullopt, 100, false}, {"stored 40", 40, 40, false}, {"stored 0", 0, 0, false},
        {"stored 250", 250, 100, true},       {"stored -1", -1, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the harness so that it already listens when the prefs start, which is
        // when a bad stored value is reported, and is still there until the harness is gone.
        eng::ScopedLogCapture log;
        // With false the harness holds the prefs back, so the store can be filled first; they read
        // it in StartPrefs, and a value written after that would not be what this test checks.
        test::ScreenHarness h(false);
        if (c.stored) {
            h.store->SetInt("SoundVolume", *c.stored);
            h.store->SetInt("MusicVolume", *c.stored);
        }
        h.StartPrefs();
        EXPECT_EQ(h.prefs->soundVolumeValue, c.volume);
        EXPECT_EQ(h.prefs->musicVolumeValue, c.volume);
        // The mix takes a gain from 0 to 1, so a stored 40 must arrive as 0.4. No frame is run
        // before this check.
        EXPECT_FLOAT_EQ(h.audio->groupVolume(AudioGroup::Effects), c.volume / 100.0f);
        EXPECT_FLOAT_EQ(h.audio->groupVolume(AudioGroup::Music), c.volume / 100.0f);
        EXPECT_EQ(log->Contains("'SoundVolume' is stored as"), c.logged);
    }
}

// Unlike a bad stored value, a bad value passed to a setter goes to the nearest end of the range:
// 130 is stored as 100 and -5 as 0.
TEST(PlayerSettingsTest, AVolumeSetIsStoredHeldToItsRangeAndScalesOnlyItsOwnSources) {
    test::ScreenHarness h;
    eng::AudioSource& music = h.Source("Music");
    music.group = AudioGroup::Music;
    music.loop = true;
    // No group is set here, and the checks below rely on such a source following the sound volume,
    // not the music volume.
    eng::AudioSource& click = h.Source("Click");
    click.loop = true;
    music.Play();
    click.Play();
    h.prefs->SetMusicVolume(30);
    h.prefs->SetSoundVolume(130);
    // The sources' gains are read only after a frame has run with the new volumes.
    h.run.RunFrames(1);
    EXPECT_EQ(h.store->GetInt("MusicVolume"), 30);
    EXPECT_EQ(h.store->GetInt("SoundVolume"), 100);
    EXPECT_FLOAT_EQ(music.mixedGain(), 0.3f);
    EXPECT_FLOAT_EQ(click.mixedGain(), 1.0f);
    h.prefs->SetSoundVolume(-5);
    h.run.RunFrames(1);
    EXPECT_EQ(h.store->GetInt("SoundVolume"), 0);
    EXPECT_FLOAT_EQ(click.mixedGain(), 0.0f);
    EXPECT_FLOAT_EQ(music.mixedGain(), 0.3f);
}

// The stored numbers are 1 for zh and 2 for en. Anything else, 0 included, is logged and the
// system's locale decides, as when nothing is stored: 7 under en_US gives en, 0 under C gives zh.
TEST(PlayerSettingsTest, TheLanguageIsTheStoredOneElseTheSystemsAndARunsChoiceIsNotStored) {
    struct Case {
        const char* lang;
        std::optional<int32_t> stored;
        const char* shown;
        bool logged;
    } cases[] = {
        {"en_US.UTF-8", std::nullopt, "en", false},
        {"C", std::nullopt, "zh", false},
        {"POSIX", std::nullopt, "zh", false},
        {"zh_CN.UTF-8", std::nullopt, "zh", false},
        {"en_GB.UTF-8", 1, "zh", false},
        {"C", 2, "en", false},
        {"en_US.UTF-8", 7, "en", true},
        {"C", 0, "zh", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + (c.stored ? " stored " + std::to_string(*c.stored) : ""));
        // Must be in place before StartPrefs, and is made anew for each case so that one case's
        // LANG never carries into the next.
        ScopedLocale locale(c.lang);
        eng::ScopedLogCapture log;
        test::ScreenHarness h(false);
        if (c.stored) h.store->SetInt("Language", *c.stored);
        h.StartPrefs();
        EXPECT_EQ(Shown(h.engine), c.shown);
        EXPECT_EQ(h.prefs->currentLanguage(), c.shown);
        EXPECT_EQ(log->Contains("'Language' is stored as"), c.logged);
    }
    // Under C the prefs would start in zh, so the en seen below can only come from ShowLanguage.
    ScopedLocale locale("C");
    test::ScreenHarness h;
    h.prefs->ShowLanguage("en");
    EXPECT_EQ(Shown(h.engine), "en");
    EXPECT_FALSE(h.store->HasKey("Language"));
    h.prefs->SetLanguage("en");
    EXPECT_EQ(h.store->GetInt("Language"), 2);
    h.prefs->SetLanguage("zh");
    EXPECT_EQ(h.store->GetInt("Language"), 1);
    EXPECT_EQ(Shown(h.engine), "zh");
    eng::ScopedLogCapture log;
    // An unknown language is refused with a log line and the stored 1 stays.
    h.prefs->SetLanguage("fr");
    EXPECT_EQ(h.store->GetInt("Language"), 1);
    EXPECT_TRUE(log->Contains("there is no language 'fr'"));
}

TEST(PlayerSettingsTest, TipsShownIsAFlagThatOutlivesTheRun) {
    test::ScreenHarness h;
    EXPECT_FALSE(h.prefs->isTipsShown);
    h.prefs->SetTipsShown();
    EXPECT_EQ(h.store->GetInt("TipsShown"), 1);
    // Stands for the next run: the flag is put into its store by hand before its prefs start, as
    // the first run would have left it.
    test::ScreenHarness next(false);
    next.store->SetInt("TipsShown", 1);
    next.StartPrefs();
    EXPECT_TRUE(next.prefs->isTipsShown);
}

}  // namespace

namespace {

// The numbers are 1 to 3 from easy to hard. 0 is a bad value here and is logged, whereas for the
// quality it is a valid choice.
TEST(PlayerSettingsTest, TheDifficultyIsStoredAndAnythingElseRacesNormal) {
    struct Case {
        std::optional<int32_t> stored;
        Difficulty raced;
        bool logged;
    } cases[] = {
        {std::nullopt, Difficulty::Normal, false},
        {1, Difficulty::Easy, false},
        {2, Difficulty::Normal, false},
        {3, Difficulty::Hard, false},
        {0, Difficulty::Normal, true},
        {4, Difficulty::Normal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        eng::ScopedLogCapture log;
        test::ScreenHarness h(false);
        if (c.stored) h.store->SetInt("Difficulty", *c.stored);
        h.StartPrefs();
        EXPECT_EQ(h.prefs->difficulty, c.raced);
        EXPECT_EQ(log->Contains("'Difficulty' is stored as"), c.logged);
        if (c.stored) {
            EXPECT_EQ(h.store->GetInt("Difficulty"), *c.stored) << "a bad value is left alone";
        }
    }
    test::ScreenHarness h;
    h.prefs->SetDifficulty(Difficulty::Hard);
    EXPECT_EQ(h.store->GetInt("Difficulty"), 3);
    EXPECT_EQ(h.prefs->difficulty, Difficulty::Hard);
    eng::ScopedLogCapture log;
    // The cast makes a value outside the enum; the setter must refuse it and keep the 3 stored
    // above.
    h.prefs->SetDifficulty(static_cast<Difficulty>(9));
    EXPECT_EQ(h.store->GetInt("Difficulty"), 3);
    EXPECT_TRUE(log->Contains("there is no difficulty 9"));
}

// An empty choice means the platform decides. Absent and 0 both give it silently; 7 gives it too
// but is logged.
TEST(PlayerSettingsTest, TheQualityAndTheCameraShakeAreStoredAndABadQualityIsThePlatforms) {
    const struct {
        std::optional<int32_t> stored;
        std::optional<eng::Quality> chosen;
        bool logged;
    } cases[] = {
        {std::nullopt, std::nullopt, false}, {0, std::nullopt, false}, {1, eng::Quality::Low, false},
        {3, eng::Quality::High, false},      {7, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        eng::ScopedLogCapture log;
        test::ScreenHarness h(false);
        if (c.stored) h.store->SetInt("Quality", *c.stored);
        h.StartPrefs();
        EXPECT_EQ(h.prefs->quality, c.chosen);
        EXPECT_EQ(log->Contains("'Quality' is stored as"), c.logged);
    }
    test::ScreenHarness h;
    EXPECT_TRUE(h.prefs->cameraShake);  // absent: on
    h.prefs->SetQuality(eng::Quality::Medium);
    h.prefs->SetCameraShake(false);
    EXPECT_EQ(h.store->GetInt("Quality"), 2);
    EXPECT_EQ(h.store->GetInt("CameraShake"), 0);
    // A run's choice is not stored; the platform's own choice again stores 0.
    h.prefs->ShowQuality(eng::Quality::Low);
    // Still Medium's 2, although Low was shown in between.
    EXPECT_EQ(h.store->GetInt("Quality"), 2);
    h.prefs->SetQuality(std::nullopt);
    EXPECT_EQ(h.store->GetInt("Quality"), 0);
    test::ScreenHarness again(false);
    again.store->SetInt("CameraShake", 0);
    again.StartPrefs();
    EXPECT_FALSE(again.prefs->cameraShake);
}

TEST(PlayerSettingsTest, DifficultiesReadAndWriteByName) {
    // Going through kAll means a difficulty added there is checked in both directions, by name and
    // by number, without touching this test.
    for (Difficulty d : difficulty::kAll) {
        EXPECT_EQ(difficulty::Parse(difficulty::Name(d)), d);
        EXPECT_EQ(difficulty::FromNumber(difficulty::Number(d)), d);
    }
    // Names are matched with their case, so a capital letter is enough to make one unknown.
    EXPECT_EQ(difficulty::Parse("Hard"), std::nullopt);
    EXPECT_EQ(difficulty::Parse(""), std::nullopt);
    // The label is the text for the player, separate from the name that Parse reads back.
    EXPECT_STREQ(difficulty::Label(Difficulty::Easy), "简单");
}

}  // namespace
