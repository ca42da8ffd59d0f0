/*
 * Runs the menu scene. Its start clears the race plan, sets the panels from the stored settings
 * and puts one random vehicle and one random animal on show. From there Play leads to the garage,
 * while the daily challenge fills the race plan itself and goes straight to the race. Start also
 * asks AdManager for the service interface; the reply arrives through the exposed InitQuDao, which
 * gives a scene button its label and page. The sound and music switches change the stored setting
 * and the audio objects together.
 */
#include "flow/MainMenuController.h"

#include <stdexcept>

#include "flow/Quit.h"
#include "host/AdManager.h"
#include "host/AdsManager.h"
#include "host/HostAnswers.h"
#include "platform/app/Application.h"
#include "platform/app/Calendar.h"
#include "progress/PlayerPrefsController.h"
#include "progress/RacePlan.h"
#include "progress/ScreenSounds.h"
#include "progress/ScreenStart.h"
#include "progress/SelectionCamera.h"

MainMenuController::MainMenuController() {
    using Self = MainMenuController;
    ExposeMembers(this, {{"Play", &Self::Play},
                         {"PrivacyPolicy", &Self::PrivacyPolicy},
                         {"MoreGames", &Self::MoreGames},
                         {"ExitGame", &Self::ExitGame},
                         {"OnClickSettingButton", &Self::OnClickSettingButton},
                         {"Private", &Self::Private},
                         {"KeFu", &Self::KeFu},
                         {"MoreGame", &Self::MoreGame},
                         {"Qudao", &Self::Qudao},
                         {"SoundOn", &Self::SoundOn},
                         {"SoundOff", &Self::SoundOff},
                         {"MusicOn", &Self::MusicOn},
                         {"MusicOff", &Self::MusicOff},
                         {"playButtonClick", &Self::playButtonClick}});
    // Exposed apart from the others because it takes the host's text as an argument.
    Expose(kInitQuDao, [this](std::string_view callBack) { InitQuDao(callBack); });
}

void MainMenuController::OnStart() {
    // Whatever was raced before, the menu starts afresh (and a lent vehicle goes back).
    if (auto prefs = PlayerPrefsController::instance(engine())) RacePlan::Of(engine()).Reset(*prefs);
    ShowPanels();
    screen::SoundInitialize(engine(), backgroundMusic, buttonClick);
    ShowRandomModels();
    screen::FollowTotalCoins(engine(), *this, coinTexts);
    screen::ResumeTimeAndAudio(engine());
    if (AdsManager::instance(engine())) AdsManager::instance(engine())->RequestBanner();
    Qudao();
    AdManager::instance(engine()).ChaPing();
}

// Needs the progress store to exist, since the sound setting is read from it directly. Exactly one
// of the two sound buttons ends up active.
void MainMenuController::ShowPanels() {
    exitPanel->SetActive(false);
    storePanel->SetActive(false);
    settingPanel->SetActive(false);
    mainMenuPanel->SetActive(true);
    loadingPanel->SetActive(false);
    // Only the start sets the toggle; the switches leave it as it is.
    const bool sound = PlayerPrefsController::instance(engine())->isSoundOn;
    soundOff->SetActive(sound);
    soundOn->SetActive(!sound);
}

void MainMenuController::ShowRandomModels() {
    // Checked before any model is hidden, so a failure leaves the display as the scene set it. An
    // empty list would have no index to draw.
    if (players.empty() || animals.empty())
        throw std::invalid_argument(
            "MainMenuController: players and animals need at least one model each (players: " +
            std::to_string(players.size()) + ", animals: " + std::to_string(animals.size()) + ")");
    eng::Random& random = engine().presentationRandom();
    for (auto& p : players) p->SetActive(false);
    eng::SceneObject& vehicle =
        *players[static_cast<size_t>(random.Range(0, static_cast<int>(players.size())))];
    vehicle.SetActive(true);
    // Handed over once, after the draw; code that shows another vehicle later has to set the
    // target again.
    SelectionCamera::target(engine()) = &vehicle.transform();
    for (auto& a : animals) a->SetActive(false);
    animals[static_cast<size_t>(random.Range(0, static_cast<int>(animals.size())))]->SetActive(true);
}

void MainMenuController::Play() {
    // The ad is optional: without the service the garage loads all the same.
    if (AdsManager::instance(engine())) AdsManager::instance(engine())->ShowInterstitialAd();
    playButtonClick();
    loadingPanel->SetActive(true);
    engine().scenes().LoadAsync("PlayerSelection");
}

daily::Challenge MainMenuController::TodaysChallenge() {
    // Made anew on each call, so a menu left open past midnight offers and starts the new day's
    // challenge.
    return daily::Make(engine().Local<eng::Calendar>().Today(), daily);
}

void MainMenuController::PlayDaily() {
    playButtonClick();
    auto prefs = PlayerPrefsController::instance(engine());
    // Leaves before the loading panel opens, which would otherwise stay up with no load behind it.
    if (!prefs) return;
    // The plan must be filled before the load starts. The garage is skipped because the challenge
    // brings its own vehicle.
    RacePlan::Of(engine()).StartDaily(*prefs, TodaysChallenge());
    loadingPanel->SetActive(true);
    engine().scenes().LoadAsync("Gameplay");
}

// The operation's name serves only the error text, to tell which button asked for the link.
void MainMenuController::OpenLink(const std::string& link, const char* operation) {
    auto* app = engine().TryService<eng::Application>();
    if (!app)
        throw std::logic_error(std::string("MainMenuController.") + operation +
                               ": no Application service to open " + link);
    app->OpenLink(link);
}

void MainMenuController::PrivacyPolicy() {
    playButtonClick();
    OpenLink(privacyLink, "PrivacyPolicy");
}

void MainMenuController::MoreGames() {
    playButtonClick();
    OpenLink(moreGameLink, "MoreGames");
}

void MainMenuController::ExitGame() {
    playButtonClick();
    flow::QuitApplication(engine());
}

void MainMenuController::OnClickSettingButton() {
    AdManager::instance(engine()).OnPanelCha();
}
void MainMenuController::Private() {
    AdManager::instance(engine()).YinSi();
}
void MainMenuController::KeFu() {
    AdManager::instance(engine()).KeFu();
}
void MainMenuController::MoreGame() {
    AdManager::instance(engine()).MoreGame();
}
// Only sends the request; the button changes when the host's answer reaches InitQuDao.
void MainMenuController::Qudao() {
    AdManager::instance(engine()).InitInterface();
}

// The button is looked up before the answer is read, so a scene without it throws even for an
// answer that would change nothing, such as "2".
void MainMenuController::InitQuDao(std::string_view callBack) {
    eng::SceneObject* object = engine().Find(kServiceButtonName);
    if (!object)
        throw eng::MissingReference(std::string("InitQuDao: no scene object named \"") + kServiceButtonName +
                                    "\"");
    eng::Button* button = object->GetComponent<eng::Button>();
    if (!button)
        throw eng::MissingReference(std::string("InitQuDao: \"") + kServiceButtonName + "\" has no button");
    const char* label = nullptr;
    // Holds the page chosen by the answer, so one listener body serves both. The listener copies
    // it, as it runs long after this call has returned.
    void (MainMenuController::*page)() = nullptr;
    if (callBack == "0") {
        label = "联系客服";
        page = &MainMenuController::KeFu;
    } else if (callBack == "1") {
        label = "更多精彩";
        page = &MainMenuController::MoreGame;
    } else {
        // Nothing has been changed yet, so the button keeps its present label and listeners.
        return;
    }
    eng::Text* text = object->GetComponentInChildren<eng::Text>(true);
    if (!text)
        throw eng::MissingReference(std::string("InitQuDao: \"") + kServiceButtonName +
                                    "\" has no text label");
    text->text = label;
    // Listeners accumulate: every answer adds one, earlier ones stay.
    button->onClick.AddListener(*this, [this, page] {
        // KeFu and MoreGame play no click themselves, so the listener does it for them.
        playButtonClick();
        (this->*page)();
    });
}

// The click's object is switched on before the click is asked for, or the sound would come from an
// inactive object. Music always comes on too: with music off, turning sound off and on again
// leaves music playing.
void MainMenuController::SoundOn() {
    buttonClick->object().SetActive(true);
    PlayerPrefsController::instance(engine())->SetSoundOn();
    playButtonClick();
    MusicOn();
}

void MainMenuController::MusicOn() {
    // Must come before Play below, which needs an active object to be heard.
    backgroundMusic->object().SetActive(true);
    playButtonClick();
    PlayerPrefsController::instance(engine())->SetMusicOn();
    backgroundMusic->Play();
}

void MainMenuController::SoundOff() {
    buttonClick->object().SetActive(false);
    PlayerPrefsController::instance(engine())->SetSoundOff();
    // Sound takes music with it. The click that MusicOff asks for finds its object already
    // inactive.
    MusicOff();
}

// The click goes through its own source, so it does not depend on the music object being switched
// off next.
void MainMenuController::MusicOff() {
    playButtonClick();
    backgroundMusic->object().SetActive(false);
    PlayerPrefsController::instance(engine())->SetMusicOff();
    backgroundMusic->Stop();
}

void MainMenuController::playButtonClick() {
    screen::PlayButtonClick(engine(), buttonClick);
}
