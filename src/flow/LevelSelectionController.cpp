/*
 * Turns presses on the selection panels into the race that "Gameplay" will load. Each choice goes
 * into the progress store or the engine's RacePlan, and Play then starts the load, so a choice has
 * to be stored before Play is called. At start one panel opens, picked from the plan's kind, then
 * the store's showLevels, then the scene's own switches. Choosing a mode or the time trial resets
 * the plan first, so an earlier cup or trial does not carry over into the new race.
 */
#include "flow/LevelSelectionController.h"

#include <optional>

#include "host/AdManager.h"
#include "host/AdsManager.h"
#include "progress/PlayerPrefsController.h"
#include "progress/RacePlan.h"
#include "progress/ScreenSounds.h"
#include "progress/ScreenStart.h"

LevelSelectionController::LevelSelectionController() {
    using Self = LevelSelectionController;
    ExposeMembers(
        this, {{"Play", &Self::Play}, {"Back", &Self::Back}, {"playButtonClick", &Self::playButtonClick}});
    ExposeNumberMembers(this, {{"SelectMode", &Self::SelectMode},
                               {"SelectEnvionment", &Self::SelectEnvionment},
                               {"SelectLevel", &Self::SelectLevel},
                               {"SelectDifficulty", &Self::SelectDifficulty},
                               {"SelectTimeTrialTrack", &Self::SelectTimeTrialTrack},
                               {"SelectCup", &Self::SelectCup}});
    ExposeMembers(this, {{"SelectTimeTrial", &Self::SelectTimeTrial}, {"SelectCups", &Self::SelectCups}});
}

void LevelSelectionController::OnStart() {
    UiInitialize();
    screen::SoundInitialize(engine(), backgroundMusic, buttonClick);
    screen::ResumeTimeAndAudio(engine());
    AdManager::instance(engine()).ChaPing();
}

void LevelSelectionController::UiInitialize() {
    modeSelectionPanel->SetActive(false);
    levelSelectionPanel1->SetActive(false);
    levelSelectionPanel2->SetActive(false);
    environmentSelectionPanel->SetActive(false);
    loadingPanel->SetActive(false);
    // These two panels may be absent from a scene, so they are tested; the five above must be
    // wired.
    for (auto* panel : {timeTrialPanel.get(), cupPanel.get()})
        if (panel) panel->SetActive(false);
    // Back from a time trial: its tracks again, for the next run.
    if (RacePlan::Of(engine()).kind == RacePlan::Kind::TimeTrial && timeTrialPanel) {
        // Tested before showLevels: with both true, the level list would otherwise open in place
        // of the tracks.
        timeTrialPanel->SetActive(true);
    } else if (PlayerPrefsController::instance(engine())->showLevels) {
        // Back from a race: straight to the first list, whatever the scene asks for.
        LevelsInitialization();
        ShowFirstList();
    } else if (isMode) {
        modeSelectionPanel->SetActive(true);
    } else if (isEnvironment) {
        environmentSelectionPanel->SetActive(true);
    } else {
        // No button pass runs on this path, so the list's buttons keep the interactable state the
        // scene gave them.
        ShowFirstList();
    }
}

// Only opens the list; hiding the panel shown before it is left to the caller. Without a store the
// list still opens.
void LevelSelectionController::ShowFirstList() {
    if (auto* prefs = PlayerPrefsController::instance(engine()).get()) {
        prefs->currentEnvironment = 1;
        // A level list is the level mode's: back from a free-mode race, its tiles must not start
        // free mode again.
        if (prefs->currentMode == 1) prefs->currentMode = 2;
    }
    // Set along with the store's value, so selectedEnvironment() agrees with the list on show.
    currentEnvironment_ = 1;
    levelSelectionPanel1->SetActive(true);
}

void LevelSelectionController::LevelsInitialization() {
    eng::Log::Info("Levels Initialization");
    if (!isLocked) eng::Log::Info("Not Locked");
    // Every level of both lists can be played from the start.
    for (auto& b : levels1) b->interactable = true;
    for (auto& b : levels2) b->interactable = true;
}

void LevelSelectionController::SelectMode(int32_t value) {
    playButtonClick();
    if (auto* prefs = PlayerPrefsController::instance(engine()).get()) RacePlan::Of(engine()).Reset(*prefs);
    // Written after the reset, which is handed the same store, so nothing the reset does there can
    // replace the mode just chosen.
    if (auto* prefs = PlayerPrefsController::instance(engine()).get()) prefs->currentMode = value;
    if (value == 1) {
        // Free mode needs no level list, so the mode panel stays up under the loading panel.
        Play();
    } else {
        modeSelectionPanel->SetActive(false);
        ShowFirstList();
    }
    LevelsInitialization();
}

void LevelSelectionController::SelectDifficulty(int32_t value) {
    const std::optional<Difficulty> d = difficulty::FromNumber(value);
    // A number outside 1..3, such as 4, ends here with the stored difficulty unchanged.
    if (!d) {
        eng::Log::Error("level selection: there is no difficulty ", value, " (1..3)");
        return;
    }
    if (auto* prefs = PlayerPrefsController::instance(engine()).get()) prefs->SetDifficulty(*d);
}

void LevelSelectionController::SelectEnvionment(int32_t value) {
    playButtonClick();
    if (auto* prefs = PlayerPrefsController::instance(engine()).get()) {
        prefs->currentEnvironment = value;
        currentEnvironment_ = value;
    }
    environmentSelectionPanel->SetActive(false);
    // The list follows the member, not the argument: value 3 opens the second list, and without a
    // store the previously chosen environment decides.
    const bool first = currentEnvironment_ == 1;
    levelSelectionPanel1->SetActive(first);
    levelSelectionPanel2->SetActive(!first);
}

void LevelSelectionController::SelectLevel(int32_t value) {
    playButtonClick();
    if (auto* prefs = PlayerPrefsController::instance(engine()).get()) {
        // A button passes its position plus one: the third in a list stores 3.
        prefs->currentLevel = value;
        eng::Log::Info("Level Num", value);
    }
    Play();
}

void LevelSelectionController::Play() {
    (void)AdsManager::instance(engine()).get();  // looked up; it shows nothing here
    playButtonClick();
    loadingPanel->SetActive(true);
    engine().scenes().LoadAsync("Gameplay");
}

void LevelSelectionController::Back() {
    playButtonClick();
    engine().scenes().LoadAsync("PlayerSelection");
}

void LevelSelectionController::SelectTimeTrial() {
    playButtonClick();
    if (auto* prefs = PlayerPrefsController::instance(engine()).get()) RacePlan::Of(engine()).Reset(*prefs);
    // Set after the reset, which would otherwise work on a plan already marked as a time trial.
    RacePlan::Of(engine()).kind = RacePlan::Kind::TimeTrial;
    modeSelectionPanel->SetActive(false);
    timeTrialPanel->SetActive(true);
}

void LevelSelectionController::SelectTimeTrialTrack(int32_t level) {
    playButtonClick();
    if (auto* prefs = PlayerPrefsController::instance(engine()).get()) {
        // The arena is free mode's; a level is the first list's, in its daylight.
        prefs->currentMode = level == cups::kArena ? 1 : 2;
        // Track 0, the arena, is stored as mode 1 and level 1; track 4 becomes mode 2 and level 4.
        prefs->currentLevel = level == cups::kArena ? 1 : level;
        prefs->currentEnvironment = 1;
    }
    // Set here too, so a track starts a time trial without relying on SelectTimeTrial having run
    // first.
    RacePlan::Of(engine()).kind = RacePlan::Kind::TimeTrial;
    Play();
}

// Leaves the plan alone: it changes only when a cup is picked.
void LevelSelectionController::SelectCups() {
    playButtonClick();
    modeSelectionPanel->SetActive(false);
    cupPanel->SetActive(true);
}

void LevelSelectionController::SelectCup(int32_t number) {
    playButtonClick();
    auto* prefs = PlayerPrefsController::instance(engine()).get();
    // Keeps the index below in range: with four cups, 4 picks element 3 and 5 is refused, while 0
    // would wrap to a huge index. An empty list refuses every number.
    if (!prefs || number < 1 || number > static_cast<int32_t>(cups.size())) {
        eng::Log::Error("level selection: there is no cup ", number, " (1..", cups.size(), ")");
        return;
    }
    RacePlan::Of(engine()).StartCup(*prefs, number, cups[static_cast<size_t>(number - 1)]);
    Play();
}

void LevelSelectionController::playButtonClick() {
    screen::PlayButtonClick(engine(), buttonClick);
}
