#pragma once
// The garage ("PlayerSelection"): the vehicle page (paging, buying, colours, upgrades) and the
// animal page (paging, buying), then on to level selection. Ownership, upgrade levels and coins
// live in the progress store; the garage keeps no state of its own beyond the current index.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "progress/PlayerData.h"
#include "progress/PlayerPrefsController.h"

class PlayerSelecionController : public eng::Component {
public:
    static constexpr int32_t kVideoReward = 5000;  // coins for a watched video
    static constexpr int32_t kTopUpgradeLevel = PlayerPrefsController::kTopUpgradeLevel;

    std::vector<PlayerData> players;
    std::vector<PlayerData> animals;
    eng::Ref<eng::SceneObject> playerSelectionPanel, animalSelectionPanel;
    eng::Ref<eng::SceneObject> buyPlayerPanel, animalBuyPlayerPanel;
    bool isUnlocked = false;  // treat every item as owned
    eng::Ref<eng::SceneObject> nextButton, previousButton, buyButton, selectButton;
    eng::Ref<eng::Button> buyWithCoinButton, buyWithIapButton;
    eng::Ref<eng::Text> buyText, priceText;
    eng::Ref<eng::Slider> speedSlider, brakingSlider, handlingSlider;
    eng::Ref<eng::Button> speedUpgrade, brakingUpgrade, handlingUpgrade;
    eng::Ref<eng::Text> speedUpgradeText, brakingUpgradeText, handlingUpgradeText;
    // Beside each bar, what its upgrades add to the vehicle in a race ("+6%"); optional.
    eng::Ref<eng::Text> speedUpgradeEffect, brakingUpgradeEffect, handlingUpgradeEffect;
    eng::Ref<eng::SceneObject> animalNextButton, animalPreviousButton, animalBuyButton, animalSelectButton;
    eng::Ref<eng::Button> animalBuyWithCoinButton, animalBuyWithIapButton;
    eng::Ref<eng::Text> animalBuyText, animalPriceText;
    eng::Ref<eng::SceneObject> loadingPanel;
    bool isIAP = false;  // show the vehicle dialog's take-without-paying button
    std::vector<eng::Ref<eng::Text>> coinTexts;
    eng::Ref<eng::AudioSource> backgroundMusic, buttonClick;

    int32_t playerNum = 0;  // index on the page that is shown
    // Price of the next level as last shown; 0 at the top level.
    int32_t speedUpgradeCost = 0, brakingUpgradeCost = 0, handlingUpgradeCost = 0;

    PlayerSelecionController();

    void Next();
    void Previous();
    void NextAnimal();
    void PreviousAnimal();
    void BuyButton();
    void BuyPlayerCoin();
    void BuyPlayerIAP();
    void BuyAnimalButton();
    void BuyAnimalCoin();
    void BuyAnimalIAP();
    void changeColor(int32_t colorNum);
    // Paints the current vehicle's body; the choice is kept for the rest of the run.
    void Paint(const eng::Color& color);
    void UpgradeSpeed();
    void UpgradeBraking();
    void UpgradeHandling();
    void SelectPlayer();
    void Play();
    void SelectAnimal();
    void PlayAnimal();
    void BackToPlayerSelection();
    void Back();
    void OnClickSectectButton();
    void OnClickAddMoneyButton();
    // The host's answer to GameVideo.
    void AddMoneyCallBack();

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    void UiInitialize();
    void SoundInitialize();
    void showPlayer();
    void showAnimal();
    void updateCoin();
    void ShowUpgrade();
    void HideUpgrade();
    void UpdateSlider();
    void UpgradeSpeedCost();
    void UpgradeBrakingCost();
    void UpgradeHandlingCost();
    void playButtonClick();

    // The price table of one stat, from its stored level.
    void ShowUpgradeLevel(int32_t level, eng::Button& button, eng::Text& label, eng::Slider& bar, float base,
                          int32_t& cost);
    // "+6%": what `level` upgrades of `step` each add.
    static std::string UpgradeEffect(int32_t level, float step);
    using BuyLevel = PlayerPrefsController::BuyResult (PlayerPrefsController::*)(int32_t);
    void BuyUpgradeLevel(BuyLevel buy);
    // Opens a buy dialog for the current item: its message and coin button follow the balance.
    void ShowBuyDialog(eng::SceneObject& panel, eng::Text& text, eng::Button& withCoins,
                       const std::vector<PlayerData>& items, bool logWhenAffordable);
    // The current vehicle, or null when the index lies beyond the vehicle list (a coin grant on the
    // animal page).
    const PlayerData* CurrentVehicle() const;
    // The current vehicle is one the player may drive and upgrade (bought, free, or all unlocked).
    bool CurrentVehicleOwned() const;
};
