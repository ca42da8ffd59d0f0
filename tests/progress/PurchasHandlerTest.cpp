/*
 * Runs the coin shop against a scripted ad service and a real progress store, checking what each
 * button does to the balance, the locks and the panels. The fixture builds the scene the shop
 * expects, and Start writes the balance, adds the shop, wires its fields and runs a frame, so a
 * test calls it first. Coins exist both in the store and as copies in the shop and the prefs
 * object, and the tests check that these agree. Ads go through the fake service, where the test
 * decides when one loads, finishes, is skipped or fails.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ads/FakeRewardedAds.h"
#include "progress/PurchasHandler.h"
#include "support/ScreenHarness.h"

using namespace eng;

namespace {

// The harness is a base class, so its engine exists by the time the member initializer installs
// the fake ads. They are in place before Start adds the shop, which requests an ad as it starts.
struct ShopFixture : ::testing::Test, test::ScreenHarness {
    ads::FakeRewardedAds& ads = ads::InstallFakeRewardedAds(engine);
    PurchasHandler* shop = nullptr;

    // A lock handler: the item's button, then its lock mark.
    SceneObject& LockHandler(int id) {
        // The order of creation matters: the button becomes child 0 and the lock mark child 1, and
        // Unlocked finds them by index.
        SceneObject& h = Object("Lock" + std::to_string(id));
        Object("Item", &h).AddComponent<Button>().interactable = false;
        Object("LockMark", &h);
        return h;
    }
    void Start(int32_t storedCoins) {
        store->SetInt("TotalCoins", storedCoins);
        shop = &Object("Shop").AddComponent<PurchasHandler>();
        for (auto* field :
             {&shop->CoinsFalling, &shop->Shop, &shop->SureToBuy, &shop->NotEnough, &shop->NoAdAvalible})
            *field = &Object("Panel");
        // These two begin hidden so that a later check can tell whether the shop opened them.
        shop->CoinsFalling->SetActive(false);
        shop->NoAdAvalible->SetActive(false);
        shop->Coins_Display = &AddLabel("Coins");
        shop->Coins_Display_End = &AddLabel("CoinsEnd");
        shop->Coins_Display_Menu = &AddLabel("CoinsMenu");
        // The first list serves ids 0 to 42. The second is indexed by the id itself, not by id
        // minus 43, and needs 65 entries because id 53 also unlocks its twin at 64.
        for (int id = 0; id < 43; ++id) shop->LockHandlers.push_back(&LockHandler(id));
        // Names start at Lock100 here to keep them apart from Lock0 to Lock42 of the first list.
        for (int id = 0; id < 65; ++id) shop->LockHandlers2.push_back(&LockHandler(100 + id));
        shop->CoinsSound = &Source("CoinsSound");
        run.RunFrames(1);
    }
    // A handler counts as unlocked only when its button can be pressed and its lock mark is
    // hidden; one without the other is still locked.
    static bool Unlocked(const Ref<SceneObject>& handler) {
        return handler->transform().GetChild(0).object().GetComponent<Button>()->interactable &&
               !handler->transform().GetChild(1).object().activeSelf();
    }
    int32_t Stored() const { return store->GetInt("TotalCoins"); }
};

TEST_F(ShopFixture, CoinPacksAddToTheStoredBalance) {
    struct Case {
        const char* button;  // by name, as the store's buttons are bound
        int32_t after;
    } cases[] = {
        {"IAP_Button_1", 600},  {"IAP_Button_2", 1800},  {"IAP_Button_3", 3800},
        {"IAP_Button_4", 8500}, {"IAP_Button_5", 32100}, {"IAP_Button_6", 35100},
    };
    Start(100);
    for (const Case& c : cases) {
        // The balance is put back behind the shop's back, so a pack must add to the stored value.
        // After the first pack the shop's copy is 600, yet the second must give 100 + 1700 = 1800,
        // not 2300.
        store->SetInt("TotalCoins", 100);
        ASSERT_TRUE(shop->CallOperation(c.button)) << c.button;
        EXPECT_EQ(Stored(), c.after) << c.button;
        EXPECT_EQ(shop->Total_Coin_Amount, c.after) << c.button;
        EXPECT_EQ(prefs->totalCoinsValue, c.after) << c.button;  // the progress store's copy follows
    }
    run.RunFrames(1);
    for (auto* label : {&shop->Coins_Display, &shop->Coins_Display_End, &shop->Coins_Display_Menu})
        EXPECT_EQ((*label)->text, "35100");
    // This operation adds the shop's current amount to the total: 35100 + 7 = 35107.
    shop->Current_Coin_Amount = 7;
    shop->CallOperation("Add_Coins_To_Total");
    EXPECT_EQ(Stored(), 35107);
}

TEST_F(ShopFixture, BuyingAnItemUnlocksItsEntriesStoresTheRecordAndCharges) {
    Start(10000);
    struct Case {
        int32_t id;
        std::vector<int> first, second;  // entries unlocked in LockHandlers, LockHandlers2
    } cases[] = {
        {10, {10}, {}},
        {45, {}, {45, 56}},  // 43..53 come with their twin 11 further on
        {60, {}, {60}},
    };
    int32_t balance = 10000;
    std::vector<int> first, second;  // unlocked so far: purchases add up
    for (const Case& c : cases) {
        first.insert(first.end(), c.first.begin(), c.first.end());
        second.insert(second.end(), c.second.begin(), c.second.end());
        // These fields describe the item awaiting confirmation, and Buy_Button takes its id,
        // price, record name and record value from them.
        shop->Current_Item_Id = c.id;
        shop->Current_Item_Price = 1000;
        shop->CurrentItemName = "Item" + std::to_string(c.id);
        shop->Prefnumber = 3;
        shop->SureToBuy->SetActive(true);
        shop->Buy_Button();
        balance -= 1000;
        // Both lists are checked in full, so an unlock of a wrong entry fails as surely as a
        // missing one. For id 45 the second list must open at 45 and 45 + 11 = 56, and nowhere
        // else new.
        for (int i = 0; i < 43; ++i)
            EXPECT_EQ(Unlocked(shop->LockHandlers[static_cast<size_t>(i)]),
                      std::count(first.begin(), first.end(), i) > 0)
                << c.id << ": LockHandlers " << i;
        for (int i = 0; i < 65; ++i)
            EXPECT_EQ(Unlocked(shop->LockHandlers2[static_cast<size_t>(i)]),
                      std::count(second.begin(), second.end(), i) > 0)
                << c.id << ": LockHandlers2 " << i;
        EXPECT_EQ(store->GetInt(shop->CurrentItemName), 3);
        EXPECT_EQ(Stored(), balance);
        EXPECT_FALSE(shop->SureToBuy->activeSelf());
    }
}

TEST_F(ShopFixture, BuyingKeepsCoinsGrantedSinceTheShopOpened) {
    Start(5000);
    prefs->AddTotalCoins(2000);                // a race or the garage's video, after the shop read its copy
    EXPECT_EQ(shop->Total_Coin_Amount, 7000);  // its labels follow the progress store's copy
    shop->Current_Item_Id = 1;
    shop->Current_Item_Price = 1500;
    shop->CurrentItemName = "Item1";
    shop->Buy_Button();
    // 5000 + 2000 - 1500 = 5500. Charging from the 5000 read at the start would write 3500 and
    // lose the grant.
    EXPECT_EQ(Stored(), 5500);
    EXPECT_EQ(shop->Total_Coin_Amount, 5500);
    EXPECT_EQ(prefs->totalCoinsValue, 5500);
}

TEST_F(ShopFixture, ABadItemIdSaysWhichListLacksIt) {
    Start(100);
    // Entries 0 to 49 remain, so id 55, which belongs to the second list, has no handler.
    shop->LockHandlers2.resize(50);
    ScopedLogCapture log;
    shop->Current_Item_Id = 55;
    shop->CallOperation("Buy_Button");
    EXPECT_TRUE(log->Contains("PurchasHandler.Buy_Button: LockHandlers2 has no entry 55 (it has 50)",
                              LogLevel::Error));
    EXPECT_EQ(Stored(), 100);  // stopped before charging
}

TEST_F(ShopFixture, TheVideoPaysTwoHundredWhateverTheServiceSays) {
    Start(100);
    ASSERT_EQ(ads.created().size(), 1u);  // requested at start
    EXPECT_EQ(ads.last().adUnitId(), ads::kTestRewardedUnit);
    EXPECT_TRUE(ads.last().requests.at(0).empty());

    shop->Rewarded_Ad_Button();  // not loaded yet: a second request, nothing shown
    EXPECT_EQ(ads.created().size(), 2u);
    EXPECT_EQ(ads.created()[0]->showCount, 0);

    // This loads the second ad, the one just requested. After each ad event the tests run a frame
    // before looking at how the shop reacts.
    ads.last().CompleteLoad();
    run.RunFrames(1);
    shop->NotEnough->SetActive(true);
    shop->Rewarded_Ad_Button();
    EXPECT_EQ(ads.last().showCount, 1);
    // The service reports 999 coins, but the shop pays its own fixed amount: 100 + 200 = 300.
    ads.last().FinishWatching({"coins", 999});
    run.RunFrames(1);
    EXPECT_EQ(Stored(), 300);
    EXPECT_EQ(prefs->totalCoinsValue, 300);
    EXPECT_FALSE(shop->NotEnough->activeSelf());
    EXPECT_TRUE(shop->CoinsFalling->activeSelf());
    EXPECT_TRUE(shop->CoinsSound->isPlaying());
    // The falling coins stay for about two seconds: still visible after 1.9, gone after 2.1.
    run.RunSeconds(1.9);
    EXPECT_TRUE(shop->CoinsFalling->activeSelf());
    run.RunSeconds(0.2);
    EXPECT_FALSE(shop->CoinsFalling->activeSelf());
}

TEST_F(ShopFixture, SkippedAndFailedAdsAreOnlyLogged) {
    Start(100);
    ScopedLogCapture log;
    ads.last().CompleteLoad();
    run.RunFrames(1);
    shop->Rewarded_Ad_Button();
    ads.last().Skip();
    run.RunFrames(1);
    EXPECT_TRUE(log->Contains("The ad was skipped before reaching the end.", LogLevel::Info));
    EXPECT_EQ(ads.created().size(), 1u);  // closing requests nothing
    EXPECT_EQ(Stored(), 100);

    shop->Rewarded_Ad_Button();  // the shown ad is spent: a new request
    ads.last().FailLoad();
    run.RunFrames(1);
    EXPECT_TRUE(log->Contains("The ad failed to load.", LogLevel::Error));
    EXPECT_FALSE(shop->NoAdAvalible->activeSelf());  // the no-video panel is never opened by code
    // The first ad was already shown once, so showing it again fails. It is called directly
    // because the shop's button would request a new ad instead.
    ads.created()[0]->Show();
    run.RunFrames(1);
    EXPECT_TRUE(log->Contains("The ad failed to be shown.", LogLevel::Error));
}

TEST_F(ShopFixture, ASecondShopDestroysItselfAndPanelsCloseByName) {
    Start(100);
    auto& second = Object("Shop2").AddComponent<PurchasHandler>();
    (void)second;
    // The duplicate is gone after one frame, and the registered instance must still be the first
    // shop.
    run.RunFrames(1);
    EXPECT_EQ(engine.Find("Shop2"), nullptr);
    EXPECT_EQ(PurchasHandler::instance(engine).get(), shop);
    // Each panel is opened first, since closing one that is already hidden would prove nothing.
    for (auto [op, panel] : {std::pair{"Sure_To_Buy_Exit", &shop->SureToBuy},
                             {"Not_Enough_Coins_Exit", &shop->NotEnough},
                             {"Close_NO_Ad_Avalible_Button", &shop->NoAdAvalible}}) {
        (*panel)->SetActive(true);
        EXPECT_TRUE(shop->CallOperation(op));
        EXPECT_FALSE((*panel)->activeSelf()) << op;
    }
    shop->Item_Purchasing();
    EXPECT_TRUE(shop->Check);
}

}  // namespace
