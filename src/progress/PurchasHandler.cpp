/*
 * Button handlers, the video reward and the start-up code all work on the balance and purchase
 * records in the settings store. Every coin change ends in RefreshCoins, which reads the balance
 * back into Total_Coin_Amount, and OnFrame prints that copy on the labels. The buttons take no
 * arguments, so the scene has to fill the Current_ fields, CurrentItemName and Prefnumber before
 * Buy_Button or Add_Coins_To_Total runs. A video takes two steps: RequestRewardedAd loads an ad,
 * and ShowRewardedAd plays it once it is loaded.
 */
#include "progress/PurchasHandler.h"

#include <algorithm>
#include <stdexcept>

#include "platform/store/SettingsStore.h"
#include "progress/PlayerPrefsController.h"
#include "progress/VideoRewards.h"

namespace {

// Throws when the service is absent, so callers can use the reference without a test.
eng::SettingsStore& Store(const eng::Engine& engine) {
    if (auto* store = engine.TryService<eng::SettingsStore>()) return *store;
    throw std::logic_error("PurchasHandler: no settings store service is installed");
}

}  // namespace

PurchasHandler::PurchasHandler() {
    using Self = PurchasHandler;
    // Coins_Falling_Animation passes the string "DisableAnimation" to Invoke, so that spelling and
    // the entry here must stay in step.
    ExposeMembers(this, {{"Buy_Button", &Self::Buy_Button},
                         {"Add_Coins_To_Total", &Self::Add_Coins_To_Total},
                         {"IAP_Button_1", &Self::IAP_Button_1},
                         {"IAP_Button_2", &Self::IAP_Button_2},
                         {"IAP_Button_3", &Self::IAP_Button_3},
                         {"IAP_Button_4", &Self::IAP_Button_4},
                         {"IAP_Button_5", &Self::IAP_Button_5},
                         {"IAP_Button_6", &Self::IAP_Button_6},
                         {"Rewarded_Ad_Button", &Self::Rewarded_Ad_Button},
                         {"Sure_To_Buy_Exit", &Self::Sure_To_Buy_Exit},
                         {"Not_Enough_Coins_Exit", &Self::Not_Enough_Coins_Exit},
                         {"Close_NO_Ad_Avalible_Button", &Self::Close_NO_Ad_Avalible_Button},
                         {"Item_Purchasing", &Self::Item_Purchasing},
                         {"RequestRewardedAd", &Self::RequestRewardedAd},
                         {"ShowRewardedAd", &Self::ShowRewardedAd},
                         {"Coins_Falling_Animation", &Self::Coins_Falling_Animation},
                         {"DisableAnimation", &Self::DisableAnimation}});
}

void PurchasHandler::OnCreate() {
    // Not kept across scene loads: a shop in a new scene takes over once the old one is gone.
    eng::Ref<PurchasHandler>& live = instance(engine());
    // The first live shop wins: a second one destroys its whole scene object, not just this
    // component, and leaves the shared reference alone.
    if (live && live.get() != this) {
        engine().Destroy(object());
    } else {
        live = this;
    }
}

void PurchasHandler::OnStart() {
    RefreshCoins();
    // Coins paid elsewhere meanwhile (the garage's video answered late, a retried reward) show here too.
    if (auto* prefs = PlayerPrefsController::instance(engine()).get())
        prefs->coinsChanged.AddListener(*this, [this, prefs] { Total_Coin_Amount = prefs->totalCoinsValue; });
    // What was bought in earlier runs stays bought.
    eng::SettingsStore& store = Store(engine());
    // A stored number at or above the record's value counts as bought: with value 1, a stored 0 is
    // skipped and a stored 1 or 3 unlocks. An id without a lock handler throws here, which ends
    // OnStart before the first ad is requested.
    for (const ShopItemRecord& r : itemRecords) {
        if (r.key.empty() || store.GetInt(r.key) < r.value) continue;
        for (eng::SceneObject* handler : LockHandlersOf(r.id)) Unlock(*handler, r.id);
    }
    // Loading starts now because ShowRewardedAd can only play an ad that has already arrived.
    RequestRewardedAd();
}

void PurchasHandler::OnFrame() {
    // Rewriting the labels each frame means code that changes Total_Coin_Amount never has to touch
    // them.
    const std::string coins = std::to_string(Total_Coin_Amount);
    Coins_Display->text = coins;
    Coins_Display_End->text = coins;
    Coins_Display_Menu->text = coins;
}

// ---------------------------------------------------------------- coins

void PurchasHandler::RefreshCoins() {
    // A stored balance of -50 shows as 0; the clamp applies to the shop's copy, and this statement
    // writes nothing back.
    Total_Coin_Amount = std::clamp(Store(engine()).GetInt(PlayerPrefsController::totalCoins), 0,
                                   PlayerPrefsController::kMaxCoins);
    // Other screens show the progress store's copy; keep it in step with the shop's writes.
    if (auto* prefs = PlayerPrefsController::instance(engine()).get()) prefs->PlayerPrefTotalCoin();
}

void PurchasHandler::AddToStoredCoins(int32_t coins) {
    if (auto* prefs = PlayerPrefsController::instance(engine()).get()) {
        // Written at once, or kept and retried (and shown) by the progress store when that fails.
        prefs->AddReward(PlayerPrefsController::totalCoins, coins, 0, PlayerPrefsController::kMaxCoins);
    } else {
        // Without a progress store nobody retries: a failed write ends in the log, and the refresh
        // below shows whatever the store holds.
        try {
            Store(engine()).AddInt(PlayerPrefsController::totalCoins, coins, 0,
                                   PlayerPrefsController::kMaxCoins);
        } catch (const eng::StoreError& e) {
            eng::Log::Error("coin store: ", coins, " coins were not saved: ", e.what());
        }
    }
    // The copy is read back rather than increased by the coins, so a sum cut off at kMaxCoins also
    // shows as cut off.
    RefreshCoins();
}

// The amount is not reset afterwards, so a second call adds it again.
void PurchasHandler::Add_Coins_To_Total() {
    AddToStoredCoins(Current_Coin_Amount);
}

// The index runs from 0 to 5 and is not checked; button numbers are one higher, so IAP_Button_3
// passes 2 and adds 3700.
void PurchasHandler::AddPack(int index) {
    AddToStoredCoins(kPacks[index]);
}
void PurchasHandler::IAP_Button_1() {
    AddPack(0);
}
void PurchasHandler::IAP_Button_2() {
    AddPack(1);
}
void PurchasHandler::IAP_Button_3() {
    AddPack(2);
}
void PurchasHandler::IAP_Button_4() {
    AddPack(3);
}
void PurchasHandler::IAP_Button_5() {
    AddPack(4);
}
void PurchasHandler::IAP_Button_6() {
    AddPack(5);
}

// ---------------------------------------------------------------- items

std::vector<eng::SceneObject*> PurchasHandler::LockHandlersOf(int32_t id) const {
    auto at = [id](const std::vector<eng::Ref<eng::SceneObject>>& list, const char* listName, int32_t index) {
        // A null entry counts as missing too, so callers may dereference every pointer they get. A
        // negative id falls into the first list and is rejected here.
        if (index < 0 || static_cast<size_t>(index) >= list.size() || !list[static_cast<size_t>(index)])
            throw std::out_of_range(std::string("PurchasHandler.Buy_Button: ") + listName + " has no entry " +
                                    std::to_string(index) + " (it has " + std::to_string(list.size()) +
                                    ") for item " + std::to_string(id));
        return list[static_cast<size_t>(index)].get();
    };
    // Both lists are indexed by the full id, not by an offset from 43. Item 42 gives
    // LockHandlers[42], item 45 gives LockHandlers2[45] and [56], and item 60 gives
    // LockHandlers2[60] alone.
    if (id <= kLastFirstListId) return {at(LockHandlers, "LockHandlers", id)};
    // 43..53 each come with a twin 11 entries further on.
    if (id <= kPairedIdsEnd)
        return {at(LockHandlers2, "LockHandlers2", id), at(LockHandlers2, "LockHandlers2", id + kPairOffset)};
    return {at(LockHandlers2, "LockHandlers2", id)};
}

void PurchasHandler::Unlock(eng::SceneObject& handler, int32_t id) {
    // The order of the children matters: the button must be the first child and the lock mark the
    // second.
    eng::Button* button = handler.transform().GetChild(0).object().GetComponent<eng::Button>();
    if (!button)
        throw eng::MissingReference(
            "PurchasHandler.Buy_Button: the first child of the lock handler of item " + std::to_string(id) +
            " has no button");
    // Nothing is changed until the button has been found, so a failed lookup leaves the entry
    // locked as it was.
    button->interactable = true;
    handler.transform().GetChild(1).object().SetActive(false);  // the lock mark
}

void PurchasHandler::Buy_Button() {
    const int32_t id = Current_Item_Id;
    // Looked up before the purchase, so that an item with no lock handler throws before any coins
    // are taken.
    const std::vector<eng::SceneObject*> handlers = LockHandlersOf(id);
    // The record and the coins in one transaction, the balance checked by the store itself: the
    // shop's copy may be older than a purchase made meanwhile by another copy of the game.
    const eng::PurchaseOrder order{PlayerPrefsController::totalCoins,
                                   Current_Item_Price,
                                   CurrentItemName,
                                   false,
                                   Prefnumber,
                                   Prefnumber > 0 ? Prefnumber : eng::SettingsStore::kMax};
    // This starting value is never acted on: if Purchase throws, the test of saved returns first.
    eng::PurchaseResult result = eng::PurchaseResult::NotEnough;
    bool saved = true;
    try {
        result = Store(engine()).Purchase(order);
    } catch (const eng::StoreError& e) {
        eng::Log::Error("coin store: the purchase of '", CurrentItemName, "' was not saved: ", e.what());
        // A flag instead of an immediate return, so the dialog still closes and the balance is
        // still read again after a failed write.
        saved = false;
    }
    SureToBuy->SetActive(false);
    RefreshCoins();
    if (!saved) return;
    // Any result other than NotEnough goes on to the unlocking below.
    if (result == eng::PurchaseResult::NotEnough) {
        NotEnough->SetActive(true);
        return;
    }
    // This changes only the current scene. For the item to start unlocked later, itemRecords needs
    // an entry with the same key and a value no higher than the one stored.
    for (eng::SceneObject* handler : handlers) Unlock(*handler, id);
}

void PurchasHandler::Sure_To_Buy_Exit() {
    SureToBuy->SetActive(false);
}
void PurchasHandler::Not_Enough_Coins_Exit() {
    NotEnough->SetActive(false);
}
void PurchasHandler::Close_NO_Ad_Avalible_Button() {
    NoAdAvalible->SetActive(false);
}
void PurchasHandler::Item_Purchasing() {
    Check = true;
}

// ---------------------------------------------------------------- rewarded video

void PurchasHandler::Rewarded_Ad_Button() {
    ShowRewardedAd();
}

void PurchasHandler::RequestRewardedAd() {
    using Self = PurchasHandler;
    using eng::ads::AdEventArgs;
    // Each request replaces the ad held so far with a new object, which is why all listeners are
    // attached again below.
    rewarded = eng::ads::CreateRewardedAd(engine(), rewardedId);
    auto on = [this](void (Self::*handler)(const eng::Object*, const AdEventArgs&)) {
        return [this, handler](const eng::Object* sender, const AdEventArgs& args) {
            (this->*handler)(sender, args);
        };
    };
    // Owned by this shop: an ad that outlives it calls nobody.
    rewarded->OnAdLoaded.AddListener(*this, on(&Self::HandleRewardedAdLoaded));
    // Written out separately because this event carries a Reward, while the helper above only fits
    // handlers that take AdEventArgs.
    rewarded->OnUserEarnedReward.AddListener(
        *this, [this](const eng::Object* sender, const eng::ads::Reward& reward) {
            HandleUserEarnedReward(sender, reward);
        });
    rewarded->OnAdClosed.AddListener(*this, on(&Self::HandleRewardedAdClosed));
    rewarded->OnAdFailedToLoad.AddListener(*this, on(&Self::HandleRewardedAdFailedToLoad));
    rewarded->OnAdFailedToShow.AddListener(*this, on(&Self::HandleRewardedAdFailedToShow));
    // Loading comes last, so an answer that arrives at once already finds its listeners.
    rewarded->LoadAd(eng::ads::AdRequest{});
}

void PurchasHandler::ShowRewardedAd() {
    if (rewarded && rewarded->IsLoaded()) {
        // Paid even if the player leaves this screen before the video ends.
        RewardCustody::Of(engine()).Keep(rewarded, *this, kVideoReward);
        // Shown only after the reward has been put in custody, so the arrangement is in place
        // before the video can pay.
        rewarded->Show();
    } else {
        // This press only starts a load; the player has to press again once the ad has arrived.
        RequestRewardedAd();
    }
}

// Nothing to do on arrival: ShowRewardedAd asks the ad itself whether it is loaded.
void PurchasHandler::HandleRewardedAdLoaded(const eng::Object*, const eng::ads::AdEventArgs&) {}

void PurchasHandler::HandleUserEarnedReward(const eng::Object*, const eng::ads::Reward&) {
    AddToStoredCoins(kVideoReward);
    // Closed whatever the new balance is; 200 coins may still be too few for the item.
    NotEnough->SetActive(false);
    Coins_Falling_Animation();
}

void PurchasHandler::HandleRewardedAdClosed(const eng::Object*, const eng::ads::AdEventArgs&) {
    eng::Log::Info("The ad was skipped before reaching the end.");
}

// No new load is started from here; the next press of the video button requests one through
// ShowRewardedAd.
void PurchasHandler::HandleRewardedAdFailedToLoad(const eng::Object*, const eng::ads::AdEventArgs&) {
    eng::Log::Error("The ad failed to load.");
}

void PurchasHandler::HandleRewardedAdFailedToShow(const eng::Object*, const eng::ads::AdEventArgs&) {
    eng::Log::Error("The ad failed to be shown.");
}

// ---------------------------------------------------------------- falling coins

void PurchasHandler::Coins_Falling_Animation() {
    CoinsSound->Play();
    CoinsFalling->SetActive(true);
    // Invoke does not wait: the coins stay visible until DisableAnimation runs 2 seconds later.
    Invoke("DisableAnimation", kCoinsFallingSeconds);
}

void PurchasHandler::DisableAnimation() {
    CoinsFalling->SetActive(false);
}
