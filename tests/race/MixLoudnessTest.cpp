// The sound mix as a player hears it: a race and a menu rendered through OpenAL's loopback device.
// The whole mix stays under full scale, the countdown sits with the other effects, and the engines
// of a starting grid sit with the race music. (The long session is `kart-sim mix`.)
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "platform/audio/Loudness.h"
#include "platform/store/MemoryStore.h"
#include "presentation/KartAudio.h"
#include "support/AudioProbe.h"
#include "support/MenuGame.h"
#include "support/RaceFixture.h"

namespace {

using eng::audio::Level;
using Filter = std::function<bool(const eng::AudioSource&)>;

bool Named(const eng::AudioSource& s, const char* name) {
    return s.object().name() == name;
}

// Level 1 with its computer karts and every sound, heard from the race camera; only the sources
// that `filter` passes are heard (the rest still play and still count for the limiter).
struct HeardRace {
    RaceFixture race{content::RaceSceneOptions{.autopilot = true, .presentation = true}, 5};
    eng::AudioSystem& audio =
        eng::AudioSystem::Install(race.engine, {.backend = eng::AudioBackendKind::Loopback});
    test::LoopbackCapture capture{race.engine};

    explicit HeardRace(Filter filter) {
        if (filter) audio.SetAudibleFilter(std::move(filter));
        race.Start(1);
    }
    Level Listen(double seconds) {
        return eng::audio::MeasureStereo(capture.Run(seconds), audio.sampleRate());
    }
};

constexpr double kCountdown = 4.5;  // s: "3", "2", "1", "GO!" and the start tone's tail

TEST(MixLoudness, ARaceNeverReachesFullScale) {
    HeardRace all(nullptr);
    ASSERT_EQ(all.audio.backendKind(), eng::AudioBackendKind::Loopback);
    const Level level = all.Listen(14);
    EXPECT_EQ(level.clipped, 0);
    EXPECT_LT(level.peakDb, -0.5f);
    EXPECT_GT(level.averageDb, -35.0f) << "and it is not silent either";
}

TEST(MixLoudness, TheEnginesOfTheGridSitWithTheRaceMusic) {
    // Off the line, the whole grid around the player at full throttle: the engines are as present
    // as the music, and neither buries the other (6 dB under, the engines were hardly heard).
    HeardRace music([](const eng::AudioSource& s) { return Named(s, "BackgroundMusic"); });
    HeardRace engines([](const eng::AudioSource& s) { return Named(s, "Engine Sound"); });
    music.Listen(kCountdown + 1);
    engines.Listen(kCountdown + 1);
    const Level m = music.Listen(6), e = engines.Listen(6);
    EXPECT_GT(e.averageDb, -40.0f) << "the engines are heard";
    EXPECT_NEAR(m.averageDb, e.averageDb, 3) << "music " << m.averageDb << " dB, engines " << e.averageDb;
}

TEST(MixLoudness, TheCountdownSitsWithTheOtherEffects) {
    HeardRace countdown([](const eng::AudioSource& s) { return Named(s, "CounterAudio"); });
    const float beeps = countdown.Listen(kCountdown).loudnessDb;

    // The race's one-shots, one a second, from the player's kart and the race controller.
    HeardRace effects([](const eng::AudioSource& s) {
        return !Named(s, "BackgroundMusic") && !Named(s, "Engine Sound") && !Named(s, "CounterAudio");
    });
    effects.Listen(kCountdown + 1);
    auto& kart = *effects.race.player().object().GetComponent<Torvane::KartAudio>();
    GameplayController& gc = effects.race.race();
    const std::pair<const char*, std::function<void()>> shots[] = {
        {"boost start", [&] { kart.PlayBoostStartSnd(); }},
        {"jump", [&] { kart.PlayJumpSnd(); }},
        {"item use", [&] { kart.PlayItemUseSnd(); }},
        {"item hit", [&] { kart.PlayItemHitSnd(); }},
        {"crash at 10 m/s", [&] { kart.PlayCollisionSnd(10.0f); }},
        {"pickup", [&] { gc.pickupAudio->Play(); }},
    };
    std::vector<float> loudness;
    for (const auto& [name, play] : shots) {
        play();
        loudness.push_back(effects.Listen(1).loudnessDb);
        SCOPED_TRACE(name);
        EXPECT_NEAR(loudness.back(), beeps, 6.0f) << "countdown " << beeps;
    }
    const float mean = std::accumulate(loudness.begin(), loudness.end(), 0.0f) / float(loudness.size());
    EXPECT_NEAR(beeps, mean, 3.0f) << "countdown against the effects' mean";
}

TEST(MixLoudness, MenuClicksAreHeardUnderFullScale) {
    test::MenuGame game(std::make_unique<eng::MemoryStore>());
    auto& audio = eng::AudioSystem::Install(game.engine, {.backend = eng::AudioBackendKind::Loopback});
    audio.SetAudibleFilter([](const eng::AudioSource& s) { return !Named(s, "BackgroundMusic"); });
    content::RegisterMenuScenes(game.engine);
    game.engine.scenes().Load("MainMenu");
    game.run.RunFrames(3);
    test::LoopbackCapture capture(game.engine);
    for (const char* button : {"SettingButton", "StoreButton"}) {
        SCOPED_TRACE(button);
        capture.Run(0.3);
        game.engine.Find(button)->GetComponent<eng::Button>()->Click();
        const Level click = eng::audio::MeasureStereo(capture.Run(0.3), audio.sampleRate());
        EXPECT_GT(click.peakDb, -20.0f);
        EXPECT_LT(click.peakDb, -1.0f);
        EXPECT_GT(click.loudnessDb, -35.0f);
        game.Press(std::string(button) == "SettingButton" ? "SettingCloseButton" : "StoreCloseButton");
    }
}

}  // namespace
