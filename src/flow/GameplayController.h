#pragma once
// The race: placement of the chosen vehicle, countdown, clock, missile stock, pause, results and
// the buttons that leave the scene. One per "Gameplay" scene, reached through `instance(engine)`;
// the player object and the missile stock come from RaceLink, the view the lower layers share.
#include <string>
#include <vector>

#include "control/RaceLink.h"
#include "flow/RaceRules.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Widgets.h"

namespace Torvane {
class RouteProgress;
}

struct LevelsData {
    eng::Ref<eng::SceneObject> level;
    eng::Ref<eng::Transform> spawnPoint;
    int32_t time = 0;    // no operation reads it
    int32_t reward = 0;  // no operation reads it
};

// The race clock as the screen shows it, from whole seconds: "0:05", "1:05".
std::string RaceClockText(float seconds);

class GameplayController : public Torvane::RaceLink {
public:
    // The engine's last race controller created (per engine, never per process).
    static eng::Ref<GameplayController>& instance(eng::Engine& engine) {
        return engine.Local<eng::Ref<GameplayController>>();
    }

    eng::Ref<eng::SceneObject> completePanel, failedPanel, pausePanel, HudPanel, ControlsPanel, FaderPanel;
    eng::Ref<eng::Button> missileBtn1, missileBtn2, missileBtn3;
    eng::Ref<eng::Text> missle1Text, missle2Text, missle3Text;
    eng::Ref<eng::Text> infoText;
    eng::Ref<eng::Text> CounterText;
    std::vector<eng::Ref<eng::SceneObject>> players;
    std::vector<LevelsData> levels;
    std::vector<LevelsData> levels2;
    eng::Ref<eng::Transform> FreeModeSpawnPoint;
    eng::Ref<eng::SceneObject> FreeMode;
    eng::Ref<eng::Button> doubleReward, revive;
    eng::Ref<eng::Text> rewardTextComplete;
    eng::Ref<eng::Text> rewardTextFailed;
    eng::Ref<eng::SceneObject> loadingPanel;
    std::vector<eng::Ref<eng::Text>> coinTexts;
    eng::Ref<eng::AudioSource> backgroundMusic, buttonClick, pickupAudio, winAudio, counterAudio;
    // Plays under either result panel (music and sound on); the race music fades out for it.
    eng::Ref<eng::AudioSource> resultsMusic;
    eng::Ref<eng::SceneObject> timeBar;
    eng::Ref<eng::Text> timeText;
    bool isTimer = true;
    int32_t loadingWait = 0;
    int32_t winWait = 0;
    int32_t looseWait = 0;
    eng::Ref<eng::SceneObject> resetBtn;
    eng::Ref<eng::Button> pauseButton;  // switched off once the result is decided
    bool isDebug = false;
    int32_t currentPlayerDebug = 0, currentLevelDebug = 0, currentModeDebug = 0, currentEnvironmentDebug = 0;
    int32_t totalLapsDebug = 0;
    int32_t currentPlayer = 0, currentLevel = 0, currentMode = 0, currentEnvironment = 0;
    static constexpr int32_t kArenaLevel = 0;  // currentLevel in free mode
    eng::Ref<eng::Transform> playerCheckPoint;
    int32_t coinsCollected = 0;
    bool isTimerStoped = false;
    float timePassed = 0;
    int32_t temp = 0, temp2 = 0, playerPosition = 0;
    eng::Ref<eng::Animator> Fader;
    bool ispause = false;
    // Rewards, thresholds and delays of this race; the scene may change them before it starts.
    RaceRules rules;
    // Hundredths no finish of this race can beat: its route at the fastest vehicle's boosted top
    // speed (the scene sets it). A best time under it is no record.
    int32_t fastestFinish = 0;

    GameplayController();

    void gameComplete();
    void gameFail();
    // The pause panel's end button: the fail reward when nothing blocks it (WhyEndPaysNothing),
    // otherwise it leaves like Home; nothing once the result is decided.
    void EndRace();
    // Why End would pay nothing now; None when it pays.
    enum class EndBlock { None, TooSoon, TooShort, TooSoonAndTooShort, Decided };
    EndBlock WhyEndPaysNothing() const;
    // Race-clock seconds before End may pay: the rule's time for each lap of this race.
    float EndRewardSeconds() const;
    // In a cup not over yet, End and Home leave the whole cup (after asking), and pay nothing.
    bool LeavingEndsTheCup() const;
    // The race has its result: a win or a fail paid or showing, or the player's route finished.
    // From then on nothing pauses it.
    bool ResultDecided() const;
    void UpdateMissileInventory() override;
    bool paused() const override { return ispause; }
    void PickupCoin();
    void FadeOut();
    void FadeIn();
    void ResetAtPosition();
    void Pause();
    // The same without the button's click, once per interruption, and only while racing.
    void PauseForInterruption();
    void Resume();
    void OnClickPauseButton();
    void Next();
    // In a cup not over yet, Home and End ask first (`leaveCupPanel`): leaving pays nothing.
    void Home();
    void Retry();
    eng::Ref<eng::SceneObject> leaveCupPanel;
    // The leave-the-cup dialog's answer: the cup is given up, and the menu loads.
    void LeaveCup();
    void playButtonClick();
    // Waits real seconds, whatever the time scale. Nothing in the game starts it.
    eng::Routine WaitForRealSeconds(float delay);
    eng::Routine LoadNextScene();
    eng::Routine LoadHomeScene();

    // True once this race's win, or its fail reward, has been paid (a race pays one result).
    bool winPaid() const { return winPaid_; }
    bool failPaid() const { return failPaid_; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void GameplayInitilize();
    void UiInitilize();
    void SoundInitialize();
    void updateCoin();
    void HideFader();
    void EnterPause();
    void UpdateResultsMusic();
    void showReset();
    void LeaveTo(const char* scene);
    // True when a cup not over yet is being left: the dialog shows instead.
    bool AskBeforeLeavingCup();
    eng::Routine Counter();
    eng::Routine GameTimer();
    eng::Routine GameCompleteUi();
    eng::Routine GameFailUi();
    bool winPaid_ = false;
    bool failPaid_ = false;
    bool resultsMusicStarted_ = false;
    eng::Ref<Torvane::RouteProgress> playerProgress_;
};
