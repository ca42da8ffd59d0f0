#pragma once
// The coin store: sells shop items for coins (unlocking their entries and storing a purchase
// record), adds coin packs, and pays 200 coins for a rewarded video watched through the
// rewarded-ad service, with falling coins. It works on "TotalCoins" of the settings store
// directly and keeps its own copy of the balance for its labels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/RewardedAd.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

// What one shop item stores when it is bought: items whose record is in the store start unlocked.
struct ShopItemRecord {
    int32_t id = 0;
    std::string key;
    int32_t value = 1;
};

class PurchasHandler : public eng::Component {
public:
    static constexpr int32_t kVideoReward = 200;     // whatever the service reports
    static constexpr int32_t kLastFirstListId = 42;  // ids up to this live in LockHandlers
    static constexpr int32_t kPairedIdsEnd = 53;     // ids 43..53 also unlock id + 11
    static constexpr int32_t kPairOffset = 11;
    static constexpr float kCoinsFallingSeconds = 2;
    static constexpr int32_t kPacks[6] = {500, 1700, 3700, 8400, 32000, 35000};

    // The engine's live coin store.
    static eng::Ref<PurchasHandler>& instance(eng::Engine& engine) {
        return engine.Local<eng::Ref<PurchasHandler>>();
    }

    eng::Ref<eng::SceneObject> CoinsFalling;
    eng::Ref<eng::SceneObject> Shop;  // opened and closed by scene bindings
    eng::Ref<eng::SceneObject> SureToBuy;
    eng::Ref<eng::SceneObject> NotEnough;
    eng::Ref<eng::SceneObject> NoAdAvalible;
    int32_t Current_Coin_Amount = 0;  // what Add_Coins_To_Total adds
    int32_t Total_Coin_Amount = 0;    // the shop's copy of the balance
    int32_t Current_Item_Price = 0;
    int32_t Current_Item_Id = 0;
    int32_t Prefnumber = 0;  // stored as the purchase record
    eng::Ref<eng::Text> Coins_Display, Coins_Display_End, Coins_Display_Menu;
    eng::Ref<eng::Text> Price_Display_Buy, Price_Display_Sorry;  // set in the scene
    std::string CurrentItemName;                                 // key of the purchase record
    std::vector<eng::Ref<eng::SceneObject>> LockHandlers;        // items 0..42 by id
    std::vector<eng::Ref<eng::SceneObject>> LockHandlers2;       // items from 43 on, by id
    eng::Ref<eng::AudioSource> CoinsSound;
    bool Check = false;  // set by Item_Purchasing; nothing reads it
    std::shared_ptr<eng::ads::RewardedAd> rewarded;
    std::string rewardedId = eng::ads::kTestRewardedUnit;
    std::vector<ShopItemRecord> itemRecords;  // scene-set: the items for sale and their records

    PurchasHandler();

    void Buy_Button();
    void Add_Coins_To_Total();
    void IAP_Button_1();
    void IAP_Button_2();
    void IAP_Button_3();
    void IAP_Button_4();
    void IAP_Button_5();
    void IAP_Button_6();
    void Rewarded_Ad_Button();
    void Sure_To_Buy_Exit();
    void Not_Enough_Coins_Exit();
    void Close_NO_Ad_Avalible_Button();
    void Item_Purchasing();

    void RequestRewardedAd();
    void ShowRewardedAd();
    void Coins_Falling_Animation();
    void DisableAnimation();

    void HandleRewardedAdLoaded(const eng::Object* sender, const eng::ads::AdEventArgs& args);
    void HandleUserEarnedReward(const eng::Object* sender, const eng::ads::Reward& reward);
    void HandleRewardedAdClosed(const eng::Object* sender, const eng::ads::AdEventArgs& args);
    void HandleRewardedAdFailedToLoad(const eng::Object* sender, const eng::ads::AdEventArgs& args);
    void HandleRewardedAdFailedToShow(const eng::Object* sender, const eng::ads::AdEventArgs& args);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    // Stored balance + coins, as one change of the store (saturating); the copy follows the store.
    void AddToStoredCoins(int32_t coins);
    void RefreshCoins();
    void AddPack(int index);
    // The lock handlers that item `id` unlocks; throws std::out_of_range when a list lacks one.
    std::vector<eng::SceneObject*> LockHandlersOf(int32_t id) const;
    static void Unlock(eng::SceneObject& handler, int32_t id);
};
