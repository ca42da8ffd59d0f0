#pragma once
// The main menu: a random vehicle and animal on show, the coins, the sound and music switches,
// links and host pages, and the way on to the garage. The host answers its service-interface
// request through InitQuDao, which makes "QuDaoButton" a customer-service or more-games button.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "progress/DailyChallenge.h"

class MainMenuController : public eng::Component {
public:
    static constexpr const char* kServiceButtonName = "QuDaoButton";

    eng::Ref<eng::SceneObject> mainMenuPanel;
    eng::Ref<eng::SceneObject> storePanel;    // opened by scene wiring
    eng::Ref<eng::SceneObject> settingPanel;  // opened by scene wiring
    eng::Ref<eng::SceneObject> exitPanel;     // opened by scene wiring
    eng::Ref<eng::SceneObject> loadingPanel;  // while the garage loads
    int32_t loadingWait = 0;                  // no operation reads it
    std::vector<eng::Ref<eng::Text>> coinTexts;
    std::string privacyLink;
    std::string moreGameLink;
    eng::Ref<eng::AudioSource> backgroundMusic;
    eng::Ref<eng::AudioSource> buttonClick;
    std::vector<eng::Ref<eng::SceneObject>> players;  // vehicle display models
    std::vector<eng::Ref<eng::SceneObject>> animals;  // animal display models
    eng::Ref<eng::SceneObject> soundOn;               // shown while sound is off
    eng::Ref<eng::SceneObject> soundOff;              // shown while sound is on
    daily::Catalog daily;                             // what the day's challenge is made from

    MainMenuController();

    void Play();
    // The day's challenge, by the device's date, and the race of it (its level and vehicle).
    daily::Challenge TodaysChallenge();
    void PlayDaily();
    void PrivacyPolicy();
    void MoreGames();
    void ExitGame();
    void OnClickSettingButton();
    void Private();
    void KeFu();
    void MoreGame();
    void Qudao();
    // The host's answer to InitInterface: "0" customer service, "1" more games, anything else nothing.
    void InitQuDao(std::string_view callBack);
    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();
    void playButtonClick();

protected:
    void OnStart() override;

private:
    void ShowPanels();
    void ShowRandomModels();
    void OpenLink(const std::string& link, const char* operation);
};
