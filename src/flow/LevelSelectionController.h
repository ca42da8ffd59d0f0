#pragma once
// Level selection: mode (free mode goes straight to the race), environment and a level from one
// of two lists of buttons. Each choice goes to the progress store, where the race reads it.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "progress/Cups.h"

class LevelSelectionController : public eng::Component {
public:
    bool isMode = false;         // open on the mode panel
    bool isEnvironment = false;  // open on the environment panel (when isMode is off)
    bool isLocked = false;       // only chooses the button pass's debug line
    eng::Ref<eng::SceneObject> modeSelectionPanel;
    eng::Ref<eng::SceneObject> levelSelectionPanel1;  // environment 1
    eng::Ref<eng::SceneObject> levelSelectionPanel2;  // any other environment
    eng::Ref<eng::SceneObject> environmentSelectionPanel;
    std::vector<eng::Ref<eng::Button>> levels1;  // in level order: position i is level i + 1
    std::vector<eng::Ref<eng::Button>> levels2;
    eng::Ref<eng::SceneObject> loadingPanel;
    int32_t loadingWait = 0;                     // no operation reads it
    std::vector<eng::Ref<eng::Text>> coinTexts;  // no operation writes them
    eng::Ref<eng::AudioSource> backgroundMusic;
    eng::Ref<eng::AudioSource> buttonClick;
    // The modes beyond a race: the time trial's tracks (the arena and the levels), the cups.
    eng::Ref<eng::SceneObject> timeTrialPanel;
    eng::Ref<eng::SceneObject> cupPanel;
    std::vector<cups::Cup> cups;  // cup n is element n - 1

    LevelSelectionController();

    // 1 is free mode, any other value level mode.
    void SelectMode(int32_t value);
    // 1 is the first level list.
    void SelectEnvionment(int32_t value);
    void SelectLevel(int32_t value);
    // 1 easy, 2 normal, 3 hard: stored at once, raced from the next race on.
    void SelectDifficulty(int32_t value);
    void Play();
    void Back();
    // The mode panel's time trial and cups; a track of the time trial (0: the arena), a cup from 1.
    void SelectTimeTrial();
    void SelectTimeTrialTrack(int32_t level);
    void SelectCups();
    void SelectCup(int32_t number);
    void playButtonClick();

    int32_t selectedEnvironment() const { return currentEnvironment_; }

protected:
    void OnStart() override;

private:
    void UiInitialize();
    void LevelsInitialization();
    // Shows the first level list and makes its environment the chosen one, so that the race
    // looks like the list it was picked from.
    void ShowFirstList();

    int32_t currentEnvironment_ = 0;
};
