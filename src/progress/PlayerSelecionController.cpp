/*
 * Runs the garage screen: a vehicle page followed by an animal page, each showing one item at a
 * time, with buying, painting and upgrades on the way to level selection. Both pages share the
 * index playerNum, so its meaning depends on the page shown, and changing page has to set it again
 * before anything is drawn. Button methods change the index or ask PlayerPrefsController to buy,
 * then redraw from what the store answers. OnStart must run first: it rejects empty lists and
 * hides the items that paging later shows one by one.
 */
#include "progress/PlayerSelecionController.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "host/AdManager.h"
#include "host/AdsManager.h"
#include "host/HostAnswers.h"
#include "platform/input/Input.h"
#include "platform/ui/UiNavigation.h"
#include "progress/ScreenSounds.h"
#include "progress/ScreenStart.h"
#include "progress/SelectionCamera.h"
#include "progress/VideoRewards.h"

namespace Log = eng::Log;

namespace {

constexpr float kUpgradeBarStep = 0.1f;  // each level fills the bar this much more
const char* const kUnlocked = "已解锁";
const char* const kUpgradeCost = "升级花费 : ";
const char* const kTopLevel = "最大等级";
const char* const kNotEnoughCash = "Oppss! Don't Have Enough Cash";
const char* const kLetsBuy = "Lets Buy This Vehicle";

PlayerPrefsController& Prefs(eng::Engine& engine) {
    return *PlayerPrefsController::instance(engine);
}

// Index 0 is tested first, so a one-item list shows "next", which wraps back to 0.
void ShowPaging(int32_t n, int32_t count, eng::SceneObject& next, eng::SceneObject& previous) {
    // With three items, index 0 shows only "next", index 1 shows both and index 2 shows only
    // "previous".
    next.SetActive(n == 0 || n != count - 1);
    previous.SetActive(n != 0);
}

// Hides the item shown and moves the index by `step`.
void Page(std::vector<PlayerData>& items, int32_t& index, int32_t step) {
    // Must run before the index moves, or the old item would stay visible beside the new one. at()
    // throws if the index is outside the list.
    items.at(static_cast<size_t>(index)).player->SetActive(false);
    // The result may be one step outside the list, -1 or the count; showPlayer or showAnimal,
    // called straight afterwards, wraps it.
    index += step;
}

}  // namespace

PlayerSelecionController::PlayerSelecionController() {
    using Self = PlayerSelecionController;
    // Registers the methods under the names that bindings use, so a string here has to change
    // together with the bindings that refer to it.
    ExposeMembers(this, {{"Next", &Self::Next},
                         {"Previous", &Self::Previous},
                         {"NextAnimal", &Self::NextAnimal},
                         {"PreviousAnimal", &Self::PreviousAnimal},
                         {"BuyButton", &Self::BuyButton},
                         {"BuyPlayerCoin", &Self::BuyPlayerCoin},
                         {"BuyPlayerIAP", &Self::BuyPlayerIAP},
                         {"BuyAnimalButton", &Self::BuyAnimalButton},
                         {"BuyAnimalCoin", &Self::BuyAnimalCoin},
                         {"BuyAnimalIAP", &Self::BuyAnimalIAP},
                         {"UpgradeSpeed", &Self::UpgradeSpeed},
                         {"UpgradeBraking", &Self::UpgradeBraking},
                         {"UpgradeHandling", &Self::UpgradeHandling},
                         {"SelectPlayer", &Self::SelectPlayer},
                         {"Play", &Self::Play},
                         {"SelectAnimal", &Self::SelectAnimal},
                         {"PlayAnimal", &Self::PlayAnimal},
                         {"BackToPlayerSelection", &Self::BackToPlayerSelection},
                         {"Back", &Self::Back},
                         {"OnClickSectectButton", &Self::OnClickSectectButton},
                         {"OnClickAddMoneyButton", &Self::OnClickAddMoneyButton},
                         {kAddMoneyCallBack, &Self::AddMoneyCallBack}});
    // Registered apart from the others because it takes a number, the colour chosen.
    ExposeNumberMembers(this, {{"changeColor", &Self::changeColor}});
}

// ---------------------------------------------------------------- start

void PlayerSelecionController::OnStart() {
    // The rest of the class relies on this: wrapping the index, at(playerNum) and players[0] below
    // need at least one item in each list.
    if (players.empty() || animals.empty())
        throw std::invalid_argument(
            "PlayerSelecionController: players and animals need at least one item each (players: " +
            std::to_string(players.size()) + ", animals: " + std::to_string(animals.size()) + ")");
    UiInitialize();
    SoundInitialize();
    PlayerPrefsController& prefs = Prefs(engine());
    // Both calls hand over the list sizes before showPlayer asks the store about ownership for the
    // first time.
    prefs.PlayerPrefPlayerData(static_cast<int32_t>(players.size()));
    prefs.PlayerPrefAnimalData(static_cast<int32_t>(animals.size()));
    playerNum = 0;
    // Everything is hidden once here, since later paging hides just the item it leaves.
    for (auto& p : players) p.player->SetActive(false);
    for (auto& a : animals) a.player->SetActive(false);
    // Paint chosen on an earlier visit of this run.
    for (const auto& [index, color] : prefs.vehicleColors)
        if (index >= 0 && static_cast<size_t>(index) < players.size() &&
            players[static_cast<size_t>(index)].bodyMaterial)
            players[static_cast<size_t>(index)].bodyMaterial->color = color;
    showPlayer();
    updateCoin();
    // Coins that arrive later (a video answered after a scene change, a retried reward) show too.
    prefs.coinsChanged.AddListener(*this, [this] { updateCoin(); });
    screen::ResumeTimeAndAudio(engine());
    // The camera gets the first vehicle's transform, matching playerNum 0. Paging in this class
    // does not change the target.
    SelectionCamera::target(engine()) = &players[0].player->transform();
    AdManager::instance(engine()).ChaPing();
}

void PlayerSelecionController::UiInitialize() {
    playerSelectionPanel->SetActive(true);
    animalSelectionPanel->SetActive(false);
    loadingPanel->SetActive(false);
    buyPlayerPanel->SetActive(false);
    // The button for buying without coins appears only where isIAP is set.
    buyWithIapButton->object().SetActive(isIAP);
}

void PlayerSelecionController::SoundInitialize() {
    screen::SoundInitialize(engine(), backgroundMusic, buttonClick);
}

void PlayerSelecionController::OnFrame() {
    // The desktop's shortcut for the video's coins; not while a video over the screen owns the keys.
    const eng::Input* input = engine().TryService<eng::Input>();
    // The input service may be absent, in which case the shortcut simply does not exist.
    if (input && input->GetKeyDown(eng::Key::C) && !eng::UiNavigation::ModalShown(engine()))
        AddMoneyCallBack();
}

// ---------------------------------------------------------------- showing items

void PlayerSelecionController::showPlayer() {
    // Brings the index back into the list before using it. With three vehicles, 3 becomes 0 and -1
    // becomes 2.
    const int32_t count = static_cast<int32_t>(players.size());
    if (playerNum >= count) playerNum = 0;
    if (playerNum < 0) playerNum = count - 1;  // "previous" reached by a binding at the first item
    const int32_t n = playerNum;
    PlayerData& item = players.at(static_cast<size_t>(n));
    priceText->text = std::to_string(item.price);
    item.player->SetActive(true);
    ShowPaging(n, count, *nextButton, *previousButton);
    // CheckPlayerData answers true while the vehicle still has to be bought. An item that is not
    // locked in the list skips the store altogether.
    if (item.isLocked && Prefs(engine()).CheckPlayerData(n)) {
        selectButton->SetActive(false);
        buyButton->SetActive(true);
        HideUpgrade();
        // A vehicle not bought yet shows its base stats, without any upgrade steps.
        UpdateSlider();
    } else {
        selectButton->SetActive(true);
        buyButton->SetActive(false);
        priceText->text = kUnlocked;
        ShowUpgrade();
    }
    // Comes last so that it overrides the buy state set above: with isUnlocked, every vehicle can
    // be selected and upgraded.
    if (isUnlocked) {
        selectButton->SetActive(true);
        buyButton->SetActive(false);
        priceText->text = kUnlocked;
        ShowUpgrade();
    }
}

// The counterpart of showPlayer for animals. Here playerNum indexes the animal list, and there are
// no upgrades to refresh.
void PlayerSelecionController::showAnimal() {
    const int32_t count = static_cast<int32_t>(animals.size());
    if (playerNum >= count) playerNum = 0;
    if (playerNum < 0) playerNum = count - 1;  // "previous" reached by a binding at the first item
    const int32_t n = playerNum;
    PlayerData& item = animals.at(static_cast<size_t>(n));
    animalPriceText->text = std::to_string(item.price);
    item.player->SetActive(true);
    ShowPaging(n, count, *animalNextButton, *animalPreviousButton);
    if (item.isLocked && Prefs(engine()).CheckAnimalData(n)) {
        animalSelectButton->SetActive(false);
        animalBuyButton->SetActive(true);
    } else {
        Log::Info(item.isLocked ? "in else" : "in else 2");
        animalSelectButton->SetActive(true);
        animalBuyButton->SetActive(false);
        animalPriceText->text = kUnlocked;
    }
    // Overrides the store's answer, as on the vehicle page.
    if (isUnlocked) {
        Log::Info("in uf 2");
        animalSelectButton->SetActive(true);
        animalBuyButton->SetActive(false);
        animalPriceText->text = kUnlocked;
    }
}

void PlayerSelecionController::updateCoin() {
    screen::ShowTotalCoins(engine(), coinTexts);
}

// ---------------------------------------------------------------- paging

void PlayerSelecionController::Next() {
    playButtonClick();
    Page(players, playerNum, 1);
    showPlayer();
}

// At the first vehicle the index drops to -1, which showPlayer turns into the last one.
void PlayerSelecionController::Previous() {
    playButtonClick();
    Page(players, playerNum, -1);
    showPlayer();
}

// Moves the same playerNum as the vehicle page, so it makes sense only while that index refers to
// an animal.
void PlayerSelecionController::NextAnimal() {
    playButtonClick();
    Page(animals, playerNum, 1);
    showAnimal();
}

void PlayerSelecionController::PreviousAnimal() {
    playButtonClick();
    Page(animals, playerNum, -1);
    showAnimal();
}

// ---------------------------------------------------------------- buying

void PlayerSelecionController::BuyButton() {
    playButtonClick();
    ShowBuyDialog(*buyPlayerPanel, *buyText, *buyWithCoinButton, players, false);
}

// Serves both pages: playerNum is looked up in whichever list is passed, so `items` must belong to
// the page shown. The text and button state are a preview; the purchase itself is decided by the
// store.
void PlayerSelecionController::ShowBuyDialog(eng::SceneObject& panel, eng::Text& text, eng::Button& withCoins,
                                             const std::vector<PlayerData>& items, bool logWhenAffordable) {
    panel.SetActive(true);
    // An exact balance is enough: 500 coins buy an item priced at 500, while 499 turn the coin
    // button off.
    const bool affordable = Prefs(engine()).totalCoinsValue >= items.at(static_cast<size_t>(playerNum)).price;
    if (affordable && logWhenAffordable) Log::Info("确实有钱！！！");
    text.text = affordable ? kLetsBuy : kNotEnoughCash;
    withCoins.interactable = affordable;
}

void PlayerSelecionController::BuyPlayerCoin() {
    playButtonClick();
    buyPlayerPanel->SetActive(false);
    // Coins and ownership in one transaction; the store checks the balance itself, as another copy
    // of the game may have spent it since this dialog opened.
    const auto result =
        Prefs(engine()).BuyPlayerData(playerNum, players.at(static_cast<size_t>(playerNum)).price);
    // Coins and page are redrawn whatever the result, because the balance or the ownership may
    // differ from what was last shown.
    updateCoin();
    showPlayer();
    // The dialog was closed above; opening it again recomputes its text and button from the
    // current balance, so the player sees why nothing was bought.
    if (result == PlayerPrefsController::BuyResult::NotEnoughCoins)
        ShowBuyDialog(*buyPlayerPanel, *buyText, *buyWithCoinButton, players, false);
}

// Records the vehicle as bought without passing a price, so the page is redrawn but the coin
// display is not.
void PlayerSelecionController::BuyPlayerIAP() {
    playButtonClick();
    Prefs(engine()).SetPlayerData(playerNum);
    showPlayer();
}

void PlayerSelecionController::BuyAnimalButton() {
    playButtonClick();
    ShowBuyDialog(*animalBuyPlayerPanel, *animalBuyText, *animalBuyWithCoinButton, animals, true);
}

// Follows the same steps as BuyPlayerCoin, with the animal list and its own dialog.
void PlayerSelecionController::BuyAnimalCoin() {
    playButtonClick();
    animalBuyPlayerPanel->SetActive(false);
    const auto result =
        Prefs(engine()).BuyAnimalData(playerNum, animals.at(static_cast<size_t>(playerNum)).price);
    updateCoin();
    showAnimal();
    if (result == PlayerPrefsController::BuyResult::NotEnoughCoins)
        ShowBuyDialog(*animalBuyPlayerPanel, *animalBuyText, *animalBuyWithCoinButton, animals, false);
}

void PlayerSelecionController::BuyAnimalIAP() {
    playButtonClick();
    Prefs(engine()).SetAnimalData(playerNum);
    showAnimal();
}

// ---------------------------------------------------------------- colour

void PlayerSelecionController::changeColor(int32_t colorNum) {
    eng::Color color;
    // Channels run from 0 to 1, so the yellow of case 4 is given as bytes divided by 255: 235
    // becomes about 0.92.
    switch (colorNum) {
        case 2:
            color = eng::Color(0, 0, 1, 1);
            break;
        case 3:
            color = eng::Color(0, 1, 0, 1);
            break;
        case 4:
            color = eng::Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1);
            break;
        case 5:
            color = eng::Color(0, 0, 0, 1);
            break;
        default:
            color = eng::Color(1, 0, 0, 1);
            break;  // 1 and anything unknown
    }
    Paint(color);
}

// Colours the vehicle at playerNum. A vehicle without a body material throws before anything is
// remembered, so vehicleColors gains no entry for it.
void PlayerSelecionController::Paint(const eng::Color& color) {
    const auto& material = players.at(static_cast<size_t>(playerNum)).bodyMaterial;
    if (!material)
        throw eng::MissingReference("PlayerSelecionController.changeColor: vehicle " +
                                    std::to_string(playerNum) + " has no body material");
    material->color = color;
    // Kept in the progress object under the vehicle's index, where OnStart picks it up to paint
    // the vehicle again when the screen is next opened.
    Prefs(engine()).vehicleColors[playerNum] = color;
}

// ---------------------------------------------------------------- upgrades

const PlayerData* PlayerSelecionController::CurrentVehicle() const {
    // playerNum may be an animal's index: 5 with only three vehicles gives null instead of reading
    // past the list.
    if (playerNum < 0 || playerNum >= static_cast<int32_t>(players.size())) return nullptr;
    return &players[static_cast<size_t>(playerNum)];
}

// Owned means that everything is unlocked, that the vehicle was never locked, or that the store no
// longer reports it as to be bought. An index without a vehicle counts as not owned.
bool PlayerSelecionController::CurrentVehicleOwned() const {
    const PlayerData* item = CurrentVehicle();
    return item && (isUnlocked || !item->isLocked || !Prefs(engine()).CheckPlayerData(playerNum));
}

// Turns the buttons off but leaves them visible, along with their labels and bars.
void PlayerSelecionController::HideUpgrade() {
    speedUpgrade->interactable = false;
    brakingUpgrade->interactable = false;
    handlingUpgrade->interactable = false;
}

// Shows the base values alone; ShowUpgradeLevel is what adds the bought levels to the bars.
void PlayerSelecionController::UpdateSlider() {
    const PlayerData* item = CurrentVehicle();
    if (!item) return;
    speedSlider->SetValue(item->speed);
    brakingSlider->SetValue(item->braking);
    handlingSlider->SetValue(item->handling);
}

void PlayerSelecionController::ShowUpgrade() {
    Log::Info("ShowUpgrade");
    // Starts from "off", so a button works only if its own cost check below turns it on again.
    HideUpgrade();
    // A coin grant on the animal page may leave an index the vehicle list does not have, and one on
    // the page of a vehicle not bought yet must not sell upgrades for it: the buttons then stay off
    // until the vehicle page shows an owned vehicle.
    if (!CurrentVehicleOwned()) return;
    // These three use CurrentVehicle() without testing for null, which holds because the ownership
    // check above has already returned for an index without a vehicle.
    UpgradeSpeedCost();
    UpgradeBrakingCost();
    UpgradeHandlingCost();
}

// Sets one stat's button, label and bar from its stored level and leaves the price in `cost`. For
// example, base 0.4 at level 2 fills the bar to 0.6.
void PlayerSelecionController::ShowUpgradeLevel(int32_t level, eng::Button& button, eng::Text& label,
                                                eng::Slider& bar, float base, int32_t& cost) {
    if (level >= 0 && level < kTopUpgradeLevel) {
        cost = PlayerPrefsController::UpgradePrice(level);
        label.text = kUpgradeCost + std::to_string(cost);
        button.interactable = true;
        bar.SetValue(base + kUpgradeBarStep * static_cast<float>(level));
    } else if (level == kTopUpgradeLevel) {
        // At the top there is nothing left to pay for; the 0 also keeps the button off in the last
        // check.
        cost = 0;
        label.text = kTopLevel;
        button.interactable = false;
        bar.SetValue(base + kUpgradeBarStep * static_cast<float>(level));
    }  // any other stored level leaves the stat as it was shown
    // Has the last word over the button: a level for sale is still switched off when the coins
    // fall short. For a level outside the range, `cost` keeps its former value and nothing here
    // turns the button on.
    if (cost == 0 || Prefs(engine()).totalCoinsValue < cost) button.interactable = false;
}

// Writes the total gain as a whole percentage: a counted level of 3 with a step of 0.05 gives
// "+15%". The product is rounded because a float may land just under the whole number, and a plain
// cast would then lose one percent.
std::string PlayerSelecionController::UpgradeEffect(int32_t level, float step) {
    const int percent =
        static_cast<int>(std::lround(100.0f * step * static_cast<float>(upgrades::Counted(level))));
    // Appended: g++ 12 misreads the operator+ form as an overlapping copy.
    std::string out = "+";
    out += std::to_string(percent);
    out += '%';
    return out;
}

// Reads the level once and uses it for the button, the bar and the effect text, so the three
// agree.
void PlayerSelecionController::UpgradeSpeedCost() {
    const int32_t level = Prefs(engine()).CheckSpeedUpgrade(playerNum);
    ShowUpgradeLevel(level, *speedUpgrade, *speedUpgradeText, *speedSlider, CurrentVehicle()->speed,
                     speedUpgradeCost);
    // The effect text is optional; a screen without one still gets its button and bar.
    if (eng::Text* t = speedUpgradeEffect.get()) t->text = UpgradeEffect(level, upgrades::kSpeedStep);
}

// Needs a valid vehicle index, like its speed and handling counterparts, and is therefore reached
// through ShowUpgrade.
void PlayerSelecionController::UpgradeBrakingCost() {
    const int32_t level = Prefs(engine()).CheckBrakingUpgrade(playerNum);
    ShowUpgradeLevel(level, *brakingUpgrade, *brakingUpgradeText, *brakingSlider, CurrentVehicle()->braking,
                     brakingUpgradeCost);
    if (eng::Text* t = brakingUpgradeEffect.get()) t->text = UpgradeEffect(level, upgrades::kBrakingStep);
}

void PlayerSelecionController::UpgradeHandlingCost() {
    const int32_t level = Prefs(engine()).CheckHandlingUpgrade(playerNum);
    ShowUpgradeLevel(level, *handlingUpgrade, *handlingUpgradeText, *handlingSlider,
                     CurrentVehicle()->handling, handlingUpgradeCost);
    if (eng::Text* t = handlingUpgradeEffect.get()) t->text = UpgradeEffect(level, upgrades::kHandlingStep);
}

// `buy` is a pointer to the store method for one stat, which lets the three upgrade buttons share
// the ownership check and the redraw.
void PlayerSelecionController::BuyUpgradeLevel(BuyLevel buy) {
    // A binding may reach here with the buttons off: nothing is sold for a vehicle not owned.
    if (!CurrentVehicleOwned()) return;
    // The price of the stored level and the level in one transaction; nothing is taken at the top.
    (Prefs(engine()).*buy)(playerNum);
    updateCoin();
    // Refreshes the three stats, not just the one bought, because they draw on the same coins.
    // With 100 coins and prices of 80 and 60, buying the first leaves 20 and must turn the second
    // off.
    ShowUpgrade();
}

void PlayerSelecionController::UpgradeSpeed() {
    Log::Info("Speed Upgrade");
    playButtonClick();
    BuyUpgradeLevel(&PlayerPrefsController::BuySpeedUpgrade);
}

void PlayerSelecionController::UpgradeBraking() {
    playButtonClick();
    BuyUpgradeLevel(&PlayerPrefsController::BuyBrakingUpgrade);
}

void PlayerSelecionController::UpgradeHandling() {
    playButtonClick();
    BuyUpgradeLevel(&PlayerPrefsController::BuyHandlingUpgrade);
}

// ---------------------------------------------------------------- leaving the pages

void PlayerSelecionController::SelectPlayer() {
    playButtonClick();
    // Stored counting from 1, so index 2 is kept as 3. This has to come before Play, which reuses
    // playerNum for the animal page.
    Prefs(engine()).currentPlayer = playerNum + 1;
    Log::Info("Player Num", playerNum);
    Play();
}

void PlayerSelecionController::Play() {
    // There may be no ads manager, and the page then changes without an ad.
    if (AdsManager::instance(engine())) AdsManager::instance(engine())->ShowInterstitialAd();
    playButtonClick();
    // The page opens on the animal chosen last (back from level selection, or a second visit), not
    // on the first of the list; an index the list no longer has falls back to the first.
    const int32_t chosen = Prefs(engine()).currentAnimal - 1;
    // currentAnimal counts from 1, so 3 opens index 2. A value of 0 gives -1 and opens the first
    // animal.
    playerNum = chosen >= 0 && chosen < static_cast<int32_t>(animals.size()) ? chosen : 0;
    // Hides the whole vehicle list, so no vehicle stays in view behind the animal page.
    for (auto& p : players) p.player->SetActive(false);
    showAnimal();
    animalSelectionPanel->SetActive(true);
    playerSelectionPanel->SetActive(false);
}

void PlayerSelecionController::SelectAnimal() {
    playButtonClick();
    Prefs(engine()).currentAnimal = playerNum + 1;
    Log::Info("Animal Num", playerNum);
    PlayAnimal();
}

void PlayerSelecionController::PlayAnimal() {
    playButtonClick();
    // Written here as well as in SelectAnimal because PlayAnimal is also bound by name and can be
    // called directly.
    Prefs(engine()).currentAnimal = playerNum + 1;
    // Shown before the load starts, since LoadAsync returns while this screen is still up.
    loadingPanel->SetActive(true);
    engine().scenes().LoadAsync("LevelSelection");
}

void PlayerSelecionController::BackToPlayerSelection() {
    playButtonClick();
    // The index still refers to an animal, so it is reset before showPlayer reads it; the page
    // opens on the first vehicle, whichever was selected before.
    playerNum = 0;
    for (auto& a : animals) a.player->SetActive(false);
    showPlayer();
    animalSelectionPanel->SetActive(false);
    playerSelectionPanel->SetActive(true);
}

void PlayerSelecionController::Back() {
    playButtonClick();
    engine().scenes().LoadAsync("MainMenu");
}

// ---------------------------------------------------------------- host

void PlayerSelecionController::OnClickSectectButton() {
    AdManager::instance(engine()).ChaPing();
}
void PlayerSelecionController::OnClickAddMoneyButton() {
    // Refused (a video already playing, no host): the button does nothing more.
    if (!AdManager::instance(engine()).GameVideo()) return;
    // The answer reaches the coins even if the player has left the garage by then.
    GarageVideoStandIn::Expect(engine());
}

// Pays the video's coins; it is reached through its exposed name and through the C key in OnFrame.
// Dismiss comes before the payment and is the counterpart of the Expect call made when the video
// started.
void PlayerSelecionController::AddMoneyCallBack() {
    GarageVideoStandIn::Dismiss(engine());
    Prefs(engine()).AddTotalCoins(kVideoReward);
    updateCoin();
    // The larger balance may now cover an upgrade whose button was off, so the buttons are worked
    // out again.
    ShowUpgrade();
}

void PlayerSelecionController::playButtonClick() {
    screen::PlayButtonClick(engine(), buttonClick);
}
