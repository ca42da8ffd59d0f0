#include "flow/GameplayController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "control/KartRespawner.h"
#include "control/RaceRoute.h"
#include "host/AdManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "progress/PlayerPrefsController.h"
#include "progress/RacePlan.h"
#include "progress/ScreenSounds.h"

namespace Log = eng::Log;

// Invoke names its target by string, so these two names must match the ones that FadeOut and
// ResetAtPosition pass to it.
GameplayController::GameplayController() {
    Expose("HideFader", [this] { HideFader(); });
    Expose("showReset", [this] { showReset(); });
}

void GameplayController::OnCreate() {
    instance(engine()) = this;
    RaceLink::instance(engine()) = this;
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine());
    if (isDebug && engine().developmentMode()) {
        currentPlayer = currentPlayerDebug;
        currentLevel = currentLevelDebug;
        currentMode = currentModeDebug;
        currentEnvironment = currentEnvironmentDebug;
    } else {
        currentPlayer = prefs.currentPlayer;
        currentLevel = prefs.currentLevel;
        currentMode = prefs.currentMode;
        currentEnvironment = prefs.currentEnvironment;
    }
    // A race reached without the garage (a tool, a stale set of choices) has no vehicle chosen: it
    // races the first rather than failing in the dark.
    if (currentPlayer < 1 || currentPlayer > static_cast<int32_t>(players.size())) {
        Log::Warning("race: there is no vehicle ", currentPlayer, " of ", players.size(),
                     "; the first one races");
        currentPlayer = prefs.currentPlayer = 1;
    }
    player = players.at(static_cast<size_t>(currentPlayer - 1));
    // Free mode races the arena, whatever level was chosen last: its results are the arena's (level
    // 0, as the track data numbers it), and its win can unlock no level.
    if (currentMode == 1) currentLevel = kArenaLevel;
    Log::Info("currentMode : ", currentMode);
    Fader = FaderPanel->GetComponent<eng::Animator>();
    GameplayInitilize();
}

void GameplayController::GameplayInitilize() {
    // All vehicles and levels are hidden first, so whatever the scene left active, just the chosen
    // ones show afterwards.
    for (auto& p : players) p->SetActive(false);
    for (auto& l : levels) l.level->SetActive(false);
    if (currentMode == 1) {
        Log::Info("FreeMode");
        infoText->text = "自由模式";
        FreeMode->SetActive(true);
        player->transform().SetPosition(FreeModeSpawnPoint->position());
        player->transform().SetRotation(FreeModeSpawnPoint->rotation());
    } else {
        infoText->text = "关卡模式";
        FreeMode->SetActive(false);
        // Level numbers start at 1 like player numbers: level 1 is levels[0]. Free mode skips this
        // lookup, so a stored level number cannot make it throw.
        LevelsData& l = levels.at(static_cast<size_t>(currentLevel - 1));
        l.level->SetActive(true);
        player->transform().SetPosition(l.spawnPoint->position());
        player->transform().SetRotation(l.spawnPoint->rotation());
    }
    // Activated last, once position and rotation are set, so the vehicle starts at its spawn point
    // and not where the scene had it.
    player->SetActive(true);
    Log::Info(currentLevel);
    Log::Info(currentPlayer);
}

void GameplayController::OnStart() {
    UiInitilize();
    SoundInitialize();
    updateCoin();
    StartRoutine(Counter());
    if (isTimer) {
        StartRoutine(GameTimer());
    } else {
        timeBar->SetActive(false);
    }
    playerProgress_ = player->GetComponent<Torvane::RouteProgress>();
    missile1 = missile2 = missile3 = rules.startMissiles;
    UpdateMissileInventory();
    FadeOut();
    // A phone call, another app, a portrait turn or a lost window focus: the race waits on its
    // pause panel for the player, instead of running on unseen with the held throttle.
    if (auto* input = engine().TryService<eng::Input>())
        input->interrupted.AddListener(*this, [this] { PauseForInterruption(); });
}

void GameplayController::PauseForInterruption() {
    if (ispause || ResultDecided()) return;
    EnterPause();
}

void GameplayController::UiInitilize() {
    completePanel->SetActive(false);
    failedPanel->SetActive(false);
    pausePanel->SetActive(false);
    HudPanel->SetActive(true);
    ControlsPanel->SetActive(true);
    FaderPanel->SetActive(true);
}

void GameplayController::SoundInitialize() {
    screen::SoundInitialize(engine(), backgroundMusic, buttonClick);
}

// Copies the stored total into the texts once. Nothing polls it, so a caller must add its coins
// first.
void GameplayController::updateCoin() {
    int32_t coins = PlayerPrefsController::instance(engine())->totalCoinsValue;
    for (auto& t : coinTexts) t->text = std::to_string(coins);
}

eng::Routine GameplayController::Counter() {
    counterAudio->Play();
    controlsLive = false;
    ControlsPanel->SetActive(false);
    CounterText->text = "3";
    CounterText->object().SetActive(true);
    co_await eng::WaitSeconds(rules.countdownStepSeconds);
    CounterText->text = "2";
    co_await eng::WaitSeconds(rules.countdownStepSeconds);
    CounterText->text = "1";
    co_await eng::WaitSeconds(rules.countdownStepSeconds);
    CounterText->text = "GO!";
    co_await eng::WaitSeconds(rules.countdownStepSeconds);
    CounterText->object().SetActive(false);
    ControlsPanel->SetActive(true);
    controlsLive = true;
}

std::string RaceClockText(float seconds) {
    // Whole seconds always two digits, as a clock reads: "0:05", "1:05", "12:40".
    const int whole = static_cast<int>(std::floor(std::clamp(seconds, 0.0f, 5999999.0f)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", whole / 60, whole % 60);
    return buf;
}

eng::Routine GameplayController::GameTimer() {
    co_await eng::WaitFrame{};
    while (!isTimerStoped) {
        timePassed += 1;
        timeText->text = RaceClockText(timePassed);
        co_await eng::WaitSeconds(1);
    }
}

// Must be called after every change of the stock; a count of 0 also makes its button unusable.
void GameplayController::UpdateMissileInventory() {
    missle1Text->text = std::to_string(missile1);
    missle2Text->text = std::to_string(missile2);
    missle3Text->text = std::to_string(missile3);
    missileBtn1->interactable = missile1 != 0;
    missileBtn2->interactable = missile2 != 0;
    missileBtn3->interactable = missile3 != 0;
}

void GameplayController::FadeOut() {
    FaderPanel->SetActive(true);
    Fader->SetBool("IsFadeOut", true);
    // The fade has one second to play before the panel is taken away.
    Invoke("HideFader", 1);
}

void GameplayController::FadeIn() {
    FadeOut();
}

void GameplayController::HideFader() {
    FaderPanel->SetActive(false);
}

void GameplayController::OnFrame() {
    if (pauseButton) pauseButton->interactable = !ResultDecided();
    UpdateResultsMusic();
    auto* audio = engine().TryService<eng::AudioSystem>();
    if (ispause) {
        engine().time().SetTimeScale(0);
        if (audio) audio->SetPaused(true);
    } else {
        engine().time().SetTimeScale(1);
        if (audio) audio->SetPaused(false);
    }
}

void GameplayController::UpdateResultsMusic() {
    const bool shown =
        (completePanel && completePanel->activeSelf()) || (failedPanel && failedPanel->activeSelf());
    if (!shown) return;
    // Unscaled: the panel stops the clock, not the music's hand-over.
    constexpr float kRaceMusicFadeSeconds = 1;
    const float dt = engine().time().unscaledFrameTime();
    if (eng::AudioSource* race = backgroundMusic.get(); race && race->isPlaying()) {
        race->volume = std::max(0.0f, race->volume - dt / kRaceMusicFadeSeconds);
        if (race->volume <= 0) race->Stop();
    }
    if (resultsMusicStarted_ || !resultsMusic) return;
    resultsMusicStarted_ = true;
    const PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine());
    if (prefs.isMusicOn && prefs.isSoundOn) resultsMusic->Play();
}

void GameplayController::Pause() {
    if (ResultDecided()) return;
    playButtonClick();
    EnterPause();
}

void GameplayController::EnterPause() {
    ispause = true;
    if (auto* audio = engine().TryService<eng::AudioSystem>()) audio->SetPaused(true);
    engine().time().SetTimeScale(0);
    pausePanel->SetActive(true);
}

void GameplayController::Resume() {
    ispause = false;
    playButtonClick();
    if (auto* audio = engine().TryService<eng::AudioSystem>()) audio->SetPaused(false);
    engine().time().SetTimeScale(1);
    pausePanel->SetActive(false);
}

void GameplayController::OnClickPauseButton() {
    if (ResultDecided()) return;  // the button does nothing then, so it asks for no panel either
    AdManager::instance(engine()).OnPanelCha();
}

void GameplayController::gameComplete() {
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine());
    Log::Info("CheckTotalLevelsUnlocked1 : ", prefs.totalLevelsUnlocked1);
    Log::Info("CheckTotalLevelsUnlocked2 : ", prefs.totalLevelsUnlocked2);
    Log::Info("CurrentLevel : ", currentLevel);
    // The finish trigger calls this on every entry of the player while first; a race pays one
    // result (and its unlock) once.
    if (winPaid_ || failPaid_) return;
    winPaid_ = true;
    isTimerStoped = true;
    engine().time().SetTimeScale(rules.resultSlowMotion);
    if (currentMode != 1 && currentLevel == prefs.totalLevelsUnlocked1) {
        Log::Info("Inside 1");
        prefs.UnlockNextLevel1();
        Log::Info("Unlocked Next");
    }
    prefs.AddTotalCoins(rules.winReward);
    // The coins picked up were paid as they were taken: the panel shows them beside the reward,
    // so the two add up to what the race paid.
    const int32_t pickedUp = coinsCollected * rules.coinReward;
    if (rewardTextComplete)
        rewardTextComplete->text =
            pickedUp > 0 ? "奖励 " + std::to_string(rules.winReward) + " + 拾取 " + std::to_string(pickedUp)
                         : "奖励 : " + std::to_string(rules.winReward);
    updateCoin();
    StartRoutine(GameCompleteUi());
}

eng::Routine GameplayController::GameCompleteUi() {
    winAudio->Play();
    co_await eng::WaitSeconds(rules.winPanelSeconds);
    ispause = true;
    completePanel->SetActive(true);
}

void GameplayController::gameFail() {
    // Ending a run twice before the panel shows, or after a win, pays nothing more.
    if (winPaid_ || failPaid_) return;
    failPaid_ = true;
    isTimerStoped = true;
    engine().time().SetTimeScale(rules.resultSlowMotion);
    const bool longFreeRoam = currentMode == 1 && timePassed > rules.longFreeRoamSeconds;
    const int32_t base = longFreeRoam ? rules.longFreeRoamReward : rules.failReward;
    PlayerPrefsController::instance(engine())->AddTotalCoins(base);
    rewardTextFailed->text = "奖励 : " + std::to_string(base) + " * ( " + std::to_string(coinsCollected) +
                             " * " + std::to_string(coinsCollected * rules.coinReward) + " )";
    updateCoin();
    StartRoutine(GameFailUi());
}

bool GameplayController::ResultDecided() const {
    if (winPaid_ || failPaid_) return true;
    if ((completePanel && completePanel->activeSelf()) || (failedPanel && failedPanel->activeSelf()))
        return true;
    const Torvane::RouteProgress* p = playerProgress_.get();
    return p && p->finished;
}

GameplayController::EndBlock GameplayController::WhyEndPaysNothing() const {
    if (ResultDecided()) return EndBlock::Decided;
    const bool soon = timePassed <= EndRewardSeconds();
    // A race without a route to measure pays for no distance.
    const Torvane::RouteProgress* p = playerProgress_.get();
    const bool shortRun =
        !p || !p->route || p->bestProgress < rules.endRewardRouteShare * p->route->finishProgress();
    if (soon && shortRun) return EndBlock::TooSoonAndTooShort;
    if (soon) return EndBlock::TooSoon;
    if (shortRun) return EndBlock::TooShort;
    return EndBlock::None;
}

float GameplayController::EndRewardSeconds() const {
    const Torvane::RouteProgress* p = playerProgress_.get();
    const int laps = p && p->route ? p->route->laps : 1;
    return rules.endRewardSeconds * static_cast<float>(laps);
}

void GameplayController::EndRace() {
    // Ending a cup's race ends the cup: the player is asked first.
    if (AskBeforeLeavingCup()) return;
    // Ending a race at once after its start, or after standing still, then retrying, must not pay
    // more than racing does; a race already decided has paid what it pays.
    switch (WhyEndPaysNothing()) {
        case EndBlock::None:
            Resume();
            gameFail();
            return;
        case EndBlock::Decided:
            return;
        default:
            Home();
    }
}

eng::Routine GameplayController::GameFailUi() {
    co_await eng::WaitSeconds(looseWait);
    ispause = true;
    failedPanel->SetActive(true);
}

void GameplayController::ResetAtPosition() {
    resetBtn->SetActive(false);
    playButtonClick();
    // Lifting a kart where it is cannot save one that has fallen or is trapped: put it back on
    // the route at its last checkpoint instead.
    if (auto* respawner = player->GetComponent<Torvane::KartRespawner>()) {
        respawner->Respawn();
    } else {
        player->transform().SetPosition(player->transform().position() + eng::Vec3(1, 3, 1));
    }
    Invoke("showReset", rules.resetButtonSeconds);
}

void GameplayController::showReset() {
    resetBtn->SetActive(true);
}

void GameplayController::PickupCoin() {
    ++coinsCollected;
    PlayerPrefsController::instance(engine())->AddTotalCoins(rules.coinReward);
    updateCoin();
}

void GameplayController::LeaveTo(const char* scene) {
    playButtonClick();
    loadingPanel->SetActive(true);
    engine().scenes().Load(scene);
}

void GameplayController::Next() {
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine());
    RacePlan& plan = RacePlan::Of(engine());
    // A cup goes on to its next track; after its last, and after the day's challenge, the way
    // back is the menu the mode was chosen from.
    if (plan.kind == RacePlan::Kind::Cup) {
        if (plan.NextCupRace(prefs)) {
            LeaveTo("Gameplay");
            return;
        }
        plan.Reset(prefs);
        LeaveTo("LevelSelection");
        return;
    }
    if (plan.kind == RacePlan::Kind::Daily) {
        plan.Reset(prefs);
        LeaveTo("MainMenu");
        return;
    }
    if (currentLevel == rules.levelCount) {
        LeaveTo("MainMenu");
        return;
    }
    prefs.showLevels = true;
    LeaveTo("LevelSelection");
}

void GameplayController::Home() {
    if (AskBeforeLeavingCup()) return;
    LeaveTo("MainMenu");
}

bool GameplayController::LeavingEndsTheCup() const {
    const RacePlan& plan = RacePlan::Of(engine());
    return plan.kind == RacePlan::Kind::Cup && !plan.cupOver() && leaveCupPanel;
}

bool GameplayController::AskBeforeLeavingCup() {
    if (!LeavingEndsTheCup()) return false;
    playButtonClick();
    leaveCupPanel->SetActive(true);
    return true;
}

void GameplayController::LeaveCup() {
    RacePlan::Of(engine()).Reset(*PlayerPrefsController::instance(engine()));
    LeaveTo("MainMenu");
}
void GameplayController::Retry() {
    LeaveTo("Gameplay");
}

void GameplayController::playButtonClick() {
    screen::PlayButtonClick(engine(), buttonClick);
}

eng::Routine GameplayController::LoadNextScene() {
    loadingPanel->SetActive(true);
    if (loadingWait > 0) {
        co_await eng::WaitSeconds(loadingWait);
    } else {
        // Even with no wait set, one frame passes so that the loading panel can be drawn before
        // the load begins.
        co_await eng::WaitFrame{};
    }
    engine().scenes().LoadAsync("Gameplay");
}

eng::Routine GameplayController::LoadHomeScene() {
    loadingPanel->SetActive(true);
    Log::Info("loadingWait", loadingWait);
    if (loadingWait > 0) {
        co_await eng::WaitSeconds(loadingWait);
    } else {
        co_await eng::WaitFrame{};
    }
    engine().scenes().LoadAsync("MainMenu");
}

eng::Routine GameplayController::WaitForRealSeconds(float delay) {
    eng::Engine& e = engine();
    // The deadline is fixed once, so uneven frames do not add up; a delay of 0 or less ends
    // without waiting a frame.
    double until = e.time().realSinceStartup() + delay;
    while (e.time().realSinceStartup() < until) co_await eng::WaitFrame{};
}
