/*
 * Drives the garage controller as its buttons, the keyboard and the host do, and checks what the
 * player sees and what reaches the save. A test builds the scene values, lets one frame start the
 * garage, calls its methods and reads labels, buttons, models, prefs and store. Vehicles are shown
 * first, then animals, and playerNum is the index on both pages. Ownership and upgrade levels live
 * in the store under keys with the item's index, such as Player1, while the chosen vehicle and
 * animal go to prefs as index plus one.
 */
#include <gtest/gtest.h>

#include "host/AdsManager.h"
#include "progress/PlayerSelecionController.h"
#include "progress/SelectionCamera.h"
#include "support/ScreenHarness.h"

using namespace eng;

namespace {

// isLocked is the scene's setting, not the ownership: a locked item whose key, such as Player1, is
// stored as 1 counts as owned. An unlocked one needs no purchase.
struct Item {
    bool isLocked;
    int32_t price;
};

// The garage's scene values for the given vehicles and animals; it starts with the next frame.
struct GarageFixture : ::testing::Test, test::ScreenHarness {
    PlayerSelecionController* garage = nullptr;

    // Selecting an animal and going back load these scenes by name, so both must exist for the
    // tests that leave the garage.
    void SetUp() override { StubScene("LevelSelection"), StubScene("MainMenu"); }

    void Build(const std::vector<Item>& vehicles, const std::vector<Item>& animals, int32_t coins = 0) {
        // Adds to the balance and does not set it, so a second Start in the same test keeps what
        // the save still had.
        prefs->AddTotalCoins(coins);
        // The component does not start until a frame runs, which leaves room to fill its fields
        // and lets a test set isIAP or isUnlocked after Build.
        garage = &Object("PlayerSelecionController").AddComponent<PlayerSelecionController>();
        PlayerSelecionController& g = *garage;
        int n = 0;
        for (const Item& v : vehicles) {
            PlayerData d;
            d.player = &Object("Vehicle" + std::to_string(n++));
            d.bodyMaterial = Material::Create();
            d.isLocked = v.isLocked;
            d.price = v.price;
            // Three different base values, so a bar showing the wrong one is noticed. Each upgrade
            // level adds 0.1 to its bar: braking goes from 0.5 to 0.8 in three levels.
            d.speed = 0.4f;
            d.braking = 0.5f;
            d.handling = 0.6f;
            g.players.push_back(d);
        }
        n = 0;
        for (const Item& a : animals) {
            PlayerData d;
            d.player = &Object("Animal" + std::to_string(n++));
            d.isLocked = a.isLocked;
            d.price = a.price;
            g.animals.push_back(d);
        }
        // Grouped by type, since the addresses in one braced list must share a type for the loop
        // to walk them.
        for (auto* field :
             {&g.playerSelectionPanel, &g.animalSelectionPanel, &g.buyPlayerPanel, &g.animalBuyPlayerPanel,
              &g.nextButton, &g.previousButton, &g.buyButton, &g.selectButton, &g.animalNextButton,
              &g.animalPreviousButton, &g.animalBuyButton, &g.animalSelectButton, &g.loadingPanel})
            *field = &Object("Part");
        for (auto* field : {&g.buyWithCoinButton, &g.buyWithIapButton, &g.speedUpgrade, &g.brakingUpgrade,
                            &g.handlingUpgrade, &g.animalBuyWithCoinButton, &g.animalBuyWithIapButton})
            *field = &AddButton("Button");
        for (auto* field : {&g.buyText, &g.priceText, &g.speedUpgradeText, &g.brakingUpgradeText,
                            &g.handlingUpgradeText, &g.animalBuyText, &g.animalPriceText,
                            &g.speedUpgradeEffect, &g.brakingUpgradeEffect, &g.handlingUpgradeEffect})
            *field = &AddLabel("Label");
        for (auto* field : {&g.speedSlider, &g.brakingSlider, &g.handlingSlider})
            *field = &Object("Bar").AddComponent<Slider>();
        g.coinTexts = {&AddLabel("Coins")};
        g.backgroundMusic = &Source("Music");
        g.buttonClick = &Source("Click");
    }
    void Start(const std::vector<Item>& vehicles, const std::vector<Item>& animals, int32_t coins = 0) {
        Build(vehicles, animals, coins);
        run.RunFrames(1);
    }
    static bool On(const Ref<SceneObject>& o) { return o->activeSelf(); }
    PlayerSelecionController& g() { return *garage; }
};

const std::vector<Item> kThree = {{false, 0}, {true, 3000}, {true, 4500}};
const std::vector<Item> kTwo = {{false, 0}, {true, 1500}};

TEST_F(GarageFixture, StartShowsTheFirstVehicleCreatesItemKeysAndAsksForAnInterstitial) {
    Start(kThree, kTwo, 700);
    EXPECT_TRUE(On(g().playerSelectionPanel));
    EXPECT_FALSE(On(g().animalSelectionPanel));
    EXPECT_FALSE(On(g().buyPlayerPanel));
    EXPECT_FALSE(g().buyWithIapButton->object().activeSelf());  // isIAP off
    EXPECT_TRUE(On(g().players[0].player));
    EXPECT_FALSE(On(g().players[1].player));
    EXPECT_EQ(SelectionCamera::target(engine).get(), &g().players[0].player->transform());
    EXPECT_EQ(g().coinTexts[0]->text, "700");
    EXPECT_EQ(g().priceText->text, "已解锁");
    // Keys reach up to the size of the list, 3 for the vehicles and 2 for the animals, and index 0
    // gets no ownership key.
    for (const char* key : {"Player3", "PlayerHandlingUpgrade3", "Animal2"})
        EXPECT_TRUE(store->HasKey(key)) << key;
    EXPECT_FALSE(store->HasKey("Player0"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"ChaPing"});
}

TEST_F(GarageFixture, PagingShowsTheRightControls) {
    Start(kThree, kTwo);
    struct Step {
        void (PlayerSelecionController::*press)();
        int32_t index;
        bool next, previous;
    } steps[] = {
        {&PlayerSelecionController::Next, 1, true, true},
        {&PlayerSelecionController::Next, 2, false, true},
        {&PlayerSelecionController::Previous, 1, true, true},
        {&PlayerSelecionController::Previous, 0, true, false},
    };
    // The walk goes up the list and back without a restart, so each row depends on the index left
    // by the one before.
    for (const Step& s : steps) {
        (g().*s.press)();
        EXPECT_EQ(g().playerNum, s.index);
        EXPECT_EQ(On(g().nextButton), s.next) << s.index;
        EXPECT_EQ(On(g().previousButton), s.previous) << s.index;
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(On(g().players[static_cast<size_t>(i)].player), i == s.index);
    }
}

TEST_F(GarageFixture, AOneItemListShowsNextAndNextComesBackToTheSameItem) {
    Start({{true, 100}}, {{false, 0}});
    EXPECT_TRUE(On(g().nextButton));
    EXPECT_FALSE(On(g().previousButton));
    // Next is the control shown although the first item is also the last, so pressing it must wrap
    // to index 0 instead of running to 1.
    g().Next();
    EXPECT_EQ(g().playerNum, 0);
    EXPECT_TRUE(On(g().players[0].player));
    EXPECT_TRUE(On(g().nextButton));
}

TEST_F(GarageFixture, LockedItemsShowTheirPriceAndUnlockedOnesTheirMark) {
    Start(kThree, kTwo);
    g().Next();
    EXPECT_EQ(g().priceText->text, "3000");
    EXPECT_TRUE(On(g().buyButton));
    EXPECT_FALSE(On(g().selectButton));
    EXPECT_FALSE(g().speedUpgrade->interactable);
    EXPECT_FLOAT_EQ(g().speedSlider->value(), 0.4f);
    g().Play();
    EXPECT_EQ(g().animalPriceText->text, "已解锁");  // animal 0 is not locked
    g().NextAnimal();
    EXPECT_EQ(g().animalPriceText->text, "1500");
    EXPECT_TRUE(On(g().animalBuyButton));
}

TEST_F(GarageFixture, WithEverythingUnlockedEveryItemCanBeSelected) {
    Build(kThree, kTwo, 1000);
    // Set before the first frame, so the first refresh already sees it; the items keep their
    // isLocked values.
    garage->isUnlocked = true;
    run.RunFrames(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g().priceText->text, "已解锁") << i;
        EXPECT_TRUE(On(g().selectButton)) << i;
        EXPECT_FALSE(On(g().buyButton)) << i;
        EXPECT_TRUE(g().speedUpgrade->interactable) << i;  // 1000 coins buy level 1
        g().Next();
    }
    g().Play();
    g().NextAnimal();
    EXPECT_EQ(g().animalPriceText->text, "已解锁");
    EXPECT_TRUE(On(g().animalSelectButton));
}

TEST_F(GarageFixture, BuyingAVehicleWithCoins) {
    Start(kThree, kTwo, 2000);
    g().Next();
    // 2000 coins do not cover the 3000 of vehicle 1: the dialog opens all the same, to say so,
    // with its coin button off.
    g().BuyButton();
    EXPECT_TRUE(On(g().buyPlayerPanel));
    EXPECT_EQ(g().buyText->text, "Oppss! Don't Have Enough Cash");
    EXPECT_FALSE(g().buyWithCoinButton->interactable);

    // Reaches the method by object name and method name, so renaming either breaks the host's
    // answer. It grants 5000, making 7000, and the purchase below leaves 7000 - 3000 = 4000.
    engine.SendMessage("PlayerSelecionController", "AddMoneyCallBack");  // the host's video answer
    EXPECT_EQ(prefs->totalCoinsValue, 7000);
    g().BuyButton();
    EXPECT_EQ(g().buyText->text, "Lets Buy This Vehicle");
    EXPECT_TRUE(g().buyWithCoinButton->interactable);
    g().BuyPlayerCoin();
    EXPECT_FALSE(On(g().buyPlayerPanel));
    EXPECT_EQ(store->GetInt("TotalCoins"), 4000);
    EXPECT_EQ(store->GetInt("Player1"), 1);
    EXPECT_EQ(g().coinTexts[0]->text, "4000");
    EXPECT_EQ(g().priceText->text, "已解锁");
    EXPECT_TRUE(On(g().selectButton));
}

TEST_F(GarageFixture, CoinsSpentElsewhereSinceTheDialogOpenedBuyNothing) {
    // Another copy of the game on the same save spends the coins while this one's dialog is open.
    struct Case {
        const char* what;
        bool animal;
    } cases[] = {{"vehicle", false}, {"animal", true}};
    for (const Case& c : cases) {
        Start(kThree, kTwo, 6000);
        if (c.animal) {
            g().Play();
            g().NextAnimal();
            g().BuyAnimalButton();
        } else {
            g().Next();
            g().Next();
            g().BuyButton();
        }
        EXPECT_TRUE((c.animal ? g().animalBuyWithCoinButton : g().buyWithCoinButton)->interactable) << c.what;
        // Goes past prefs, whose balance covered the 4500 vehicle or the 1500 animal when the
        // dialog opened. The purchase must therefore check the stored coins when it is pressed, as
        // the enabled button reflects the earlier balance.
        store->SetInt("TotalCoins", 1000);
        if (c.animal) {
            g().BuyAnimalCoin();
        } else {
            g().BuyPlayerCoin();
        }
        EXPECT_EQ(store->GetInt("TotalCoins"), 1000) << c.what;
        EXPECT_EQ(store->GetInt(c.animal ? "Animal1" : "Player2"), 0) << c.what;
        EXPECT_EQ(g().coinTexts[0]->text, "1000") << c.what;
        EXPECT_TRUE(On(c.animal ? g().animalBuyButton : g().buyButton)) << c.what;  // still for sale
        // The dialog says why, with its coin button off.
        EXPECT_TRUE(On(c.animal ? g().animalBuyPlayerPanel : g().buyPlayerPanel)) << c.what;
        EXPECT_EQ((c.animal ? g().animalBuyText : g().buyText)->text, "Oppss! Don't Have Enough Cash")
            << c.what;
        EXPECT_FALSE((c.animal ? g().animalBuyWithCoinButton : g().buyWithCoinButton)->interactable)
            << c.what;
        engine.Destroy(garage->object());
        run.RunFrames(1);
    }
}

TEST_F(GarageFixture, AnUpgradeAtTheTopLevelTakesNoCoins) {
    Start(kThree, kTwo, 5000);
    // Written after the garage has started, so UpgradeSpeed has to read the level again to find
    // that 3 is the top.
    store->SetInt("PlayerSpeedUpgrade0", 3);
    g().UpgradeSpeed();  // a binding reached with the button off
    EXPECT_EQ(store->GetInt("PlayerSpeedUpgrade0"), 3);
    EXPECT_EQ(store->GetInt("TotalCoins"), 5000);
}

TEST_F(GarageFixture, TakingWithoutPayingLeavesCoinsAndDialog) {
    Build(kThree, kTwo, 10);
    garage->isIAP = true;
    run.RunFrames(1);
    EXPECT_TRUE(g().buyWithIapButton->object().activeSelf());
    g().Next();
    g().BuyButton();
    // Marks the vehicle as owned with no charge; unlike BuyPlayerCoin it leaves its dialog open,
    // while the page behind it already offers the select button.
    g().BuyPlayerIAP();
    EXPECT_EQ(store->GetInt("Player1"), 1);
    EXPECT_EQ(store->GetInt("TotalCoins"), 10);
    EXPECT_TRUE(On(g().buyPlayerPanel));
    EXPECT_TRUE(On(g().selectButton));
}

TEST_F(GarageFixture, BuyingAnAnimal) {
    Start(kThree, kTwo, 1600);
    g().Play();
    g().NextAnimal();
    ScopedLogCapture log;
    g().BuyAnimalButton();
    EXPECT_TRUE(log->Contains("确实有钱！！！"));
    EXPECT_EQ(g().animalBuyText->text, "Lets Buy This Vehicle");
    g().BuyAnimalCoin();
    EXPECT_EQ(store->GetInt("TotalCoins"), 100);
    EXPECT_EQ(store->GetInt("Animal1"), 1);
    EXPECT_FALSE(On(g().animalBuyPlayerPanel));
    EXPECT_TRUE(On(g().animalSelectButton));
    EXPECT_TRUE(log->Contains("in else"));  // locked and owned
}

// Levels 1 to 3 cost 1000, 2000 and 3000. The label shows the price of the next level, the button
// is on when the balance covers it, and a press pays, raises the stored level and refreshes the
// display.
TEST_F(GarageFixture, UpgradePricesFollowTheStoredLevel) {
    Start(kThree, kTwo, 2500);
    EXPECT_TRUE(g().speedUpgrade->interactable);
    EXPECT_EQ(g().speedUpgradeText->text, "升级花费 : 1000");
    EXPECT_EQ(g().speedUpgradeEffect->text, "+0%");
    ScopedLogCapture log;
    g().UpgradeSpeed();
    EXPECT_EQ(g().speedUpgradeEffect->text, "+3%") << "what a level adds in the race";
    EXPECT_TRUE(log->Contains("Speed Upgrade"));
    EXPECT_EQ(prefs->totalCoinsValue, 1500);
    EXPECT_EQ(g().speedUpgradeText->text, "升级花费 : 2000");
    EXPECT_FALSE(g().speedUpgrade->interactable);  // 1500 < 2000
    EXPECT_FLOAT_EQ(g().speedSlider->value(), 0.5f);
    EXPECT_TRUE(g().brakingUpgrade->interactable);  // the others are still at level 0

    prefs->AddTotalCoins(4500);  // 6000: exactly levels 2 and 3 of braking after level 1
    g().UpgradeBraking();
    g().UpgradeBraking();
    EXPECT_EQ(g().brakingUpgradeText->text, "升级花费 : 3000");
    // Two levels have taken 3000 of the 6000, and the 3000 left equal the next price: an exact
    // balance is enough.
    EXPECT_TRUE(g().brakingUpgrade->interactable);
    g().UpgradeBraking();
    EXPECT_EQ(prefs->totalCoinsValue, 0);  // three levels cost 6000
    EXPECT_EQ(g().brakingUpgradeText->text, "最大等级");
    EXPECT_FALSE(g().brakingUpgrade->interactable);
    EXPECT_FLOAT_EQ(g().brakingSlider->value(), 0.8f);
    EXPECT_EQ(g().brakingUpgradeCost, 0);
    EXPECT_EQ(g().brakingUpgradeEffect->text, "+24%");
    EXPECT_EQ(g().handlingUpgradeEffect->text, "+0%");

    // A level the table does not know leaves label, price and bar as they were shown; the
    // refresh has switched the button off first and nothing switches it on again.
    store->SetInt("PlayerHandlingUpgrade0", 7);
    // Used for its refresh. It also adds 5000 coins, so a lack of money can't be what keeps the
    // button off.
    g().AddMoneyCallBack();
    EXPECT_EQ(g().handlingUpgradeText->text, "升级花费 : 1000");
    EXPECT_EQ(g().handlingUpgradeCost, 1000);
    EXPECT_FLOAT_EQ(g().handlingSlider->value(), 0.6f);
    EXPECT_FALSE(g().handlingUpgrade->interactable);
}

// Another copy of the game on the same save buys levels while this one shows level 0's price:
// the press pays for the level stored now, or nothing at the top.
TEST_F(GarageFixture, AnUpgradeCostsTheStoredLevelsPriceNotTheShownOne) {
    struct Case {
        int32_t boughtElsewhere;
        // With one level bought elsewhere the press pays 2000 and ends at level 2, whose label
        // then asks 3000; the 1000 on screen is not what gets charged.
        int32_t pays, levelAfter;
    } cases[] = {{1, 2000, 2}, {2, 3000, 3}, {3, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boughtElsewhere);
        // Both values are put back in the store for each case, since the case before may have
        // spent coins and raised the level.
        store->SetInt("TotalCoins", 5000);
        store->SetInt("PlayerSpeedUpgrade0", 0);
        Start(kThree, kTwo);
        ASSERT_EQ(g().speedUpgradeText->text, "升级花费 : 1000");
        store->SetInt("PlayerSpeedUpgrade0", c.boughtElsewhere);
        g().UpgradeSpeed();
        EXPECT_EQ(store->GetInt("TotalCoins"), 5000 - c.pays);
        EXPECT_EQ(store->GetInt("PlayerSpeedUpgrade0"), c.levelAfter);
        EXPECT_EQ(g().speedUpgradeText->text, c.levelAfter == 3 ? "最大等级" : "升级花费 : 3000");
        engine.Destroy(garage->object());
        run.RunFrames(1);
    }
}

TEST_F(GarageFixture, ColourButtonsPaintTheCurrentBody) {
    Start(kThree, kTwo);
    struct Case {
        int32_t number;
        Color color;
    } cases[] = {
        {2, {0, 0, 1, 1}}, {3, {0, 1, 0, 1}}, {4, {1, 235.0f / 255, 4.0f / 255, 1}},
        {5, {0, 0, 0, 1}}, {1, {1, 0, 0, 1}}, {7, {1, 0, 0, 1}},  // anything unknown is red
    };
    for (const Case& c : cases) {
        g().CallOperation("changeColor", std::to_string(c.number));
        EXPECT_EQ(g().players[0].bodyMaterial->color, c.color) << c.number;
    }
    // Paint belongs to the vehicle on show; the next one keeps the default colour of a new
    // material.
    EXPECT_EQ(g().players[1].bodyMaterial->color, Color());
}

TEST_F(GarageFixture, PaintIsKeptForTheRunAndFoundAgainOnTheNextVisit) {
    Start(kThree, kTwo);
    g().Next();
    g().changeColor(2);  // vehicle 1 blue
    // Keyed by vehicle index. A vehicle that was not painted has no entry, so the next visit has
    // nothing to apply to vehicle 0.
    EXPECT_EQ(prefs->vehicleColors.at(1), Color(0, 0, 1, 1));
    EXPECT_EQ(prefs->vehicleColors.count(0), 0u);
    // The garage is left and opened again: its models start with the scene's own materials.
    engine.Destroy(garage->object());
    run.RunFrames(1);
    // Build makes new materials, so the blue found here can only come from prefs, which outlive
    // the garage.
    Start(kThree, kTwo);
    EXPECT_EQ(g().players[1].bodyMaterial->color, Color(0, 0, 1, 1));
    EXPECT_EQ(g().players[0].bodyMaterial->color, Color());
}

TEST_F(GarageFixture, SelectingRecordsTheChoicesAndLeavesForLevelSelection) {
    engine.CreateObject("Ads").AddComponent<AdsManager>();
    Start(kThree, kTwo);
    g().Next();
    g().Next();
    ScopedLogCapture log;
    g().SelectPlayer();
    // Index 2 is recorded as 3, while the log keeps the index itself. playerNum then starts over
    // at 0, as the same field now pages through the animals.
    EXPECT_EQ(prefs->currentPlayer, 3);
    EXPECT_TRUE(log->Contains("Player Num2"));
    EXPECT_EQ(g().playerNum, 0);
    EXPECT_TRUE(On(g().animalSelectionPanel));
    EXPECT_FALSE(On(g().playerSelectionPanel));
    for (auto& p : g().players) EXPECT_FALSE(On(p.player));
    EXPECT_TRUE(On(g().animals[0].player));

    // Going back and forth must not undo the choice: after the return vehicle 0 is on show, yet
    // Play does not record it and currentPlayer is still 3 at the end.
    g().BackToPlayerSelection();
    EXPECT_TRUE(On(g().playerSelectionPanel));
    EXPECT_TRUE(On(g().players[0].player));
    g().Play();
    g().NextAnimal();
    g().SelectAnimal();
    EXPECT_EQ(prefs->currentAnimal, 2);
    EXPECT_TRUE(log->Contains("Animal Num1"));
    EXPECT_TRUE(On(g().loadingPanel));
    run.RunFrames(4);
    EXPECT_EQ(engine.scenes().activeScene(), "LevelSelection");
    EXPECT_EQ(prefs->currentPlayer, 3);
}

TEST_F(GarageFixture, CoinsOnTheAnimalPageNeverReadBeyondTheVehicleList) {
    // One vehicle and three animals: on the last animal playerNum is 2, past the vehicle list's
    // only index 0. The coin grant refreshes the page, so it must not use that index to look up a
    // vehicle.
    Start({{false, 0}}, {{false, 0}, {false, 0}, {true, 10}});
    g().Play();
    g().NextAnimal();
    g().NextAnimal();
    ScopedLogCapture log;
    input->TapKey(Key::C);  // the keyboard grant, as AddMoneyCallBack
    run.RunFrames(1);
    EXPECT_EQ(prefs->totalCoinsValue, 5000);
    EXPECT_EQ(g().coinTexts[0]->text, "5000");
    EXPECT_FALSE(log->Contains("", LogLevel::Error));  // no error of any kind
}

// The video's coins (or the C key) on the page of a vehicle not yet bought: the upgrade buttons stay
// off, as they were, and nothing is sold for it; on an owned one they follow the new balance.
TEST_F(GarageFixture, TheVideosCoinsSellNoUpgradesForAVehicleNotOwned) {
    struct Case {
        const char* what;
        int page;  // vehicle index shown
        bool owned, viaKey;
    } cases[] = {{"a locked vehicle, the video", 1, false, false},
                 {"a locked vehicle, the C key", 2, false, true},
                 {"a bought vehicle, the video", 1, true, false},
                 {"the free first vehicle, the C key", 0, true, true}};
    // Row order matters, as the save lives on between cases: vehicle 1 is tested as locked before
    // a later case stores it as bought.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(kThree, kTwo);
        // Set before paging, so the vehicle is already owned when its page opens.
        if (c.page > 0 && c.owned) store->SetInt("Player" + std::to_string(c.page), 1);
        for (int i = 0; i < c.page; ++i) g().Next();
        ASSERT_FALSE(g().speedUpgrade->interactable);  // no coins yet
        if (c.viaKey) {
            input->TapKey(Key::C);
            run.RunFrames(1);
        } else {
            g().AddMoneyCallBack();
        }
        EXPECT_EQ(prefs->totalCoinsValue, 5000);
        for (Button* b : {g().speedUpgrade.get(), g().brakingUpgrade.get(), g().handlingUpgrade.get()})
            EXPECT_EQ(b->interactable, c.owned);
        // 5000 coins would cover the 1000 of level 1, so only ownership can turn this press away;
        // an owned vehicle goes to level 1 and leaves 4000.
        g().UpgradeSpeed();  // a binding reached anyway
        EXPECT_EQ(store->GetInt("PlayerSpeedUpgrade" + std::to_string(c.page)), c.owned ? 1 : 0);
        EXPECT_EQ(prefs->totalCoinsValue, c.owned ? 4000 : 5000);
        engine.Destroy(garage->object());
        store->SetInt("TotalCoins", 0);
        // Loads the zeroed balance from the store into prefs, or the next case would start with
        // coins and fail the check that the buttons are off.
        prefs->PlayerPrefTotalCoin();
        run.RunFrames(1);
    }
}

TEST_F(GarageFixture, HostCallsAndBack) {
    Start(kThree, kTwo);
    // Start has already asked for an interstitial; without clearing, that call would be counted
    // with the button's.
    host->calls.clear();
    g().OnClickSectectButton();
    g().OnClickAddMoneyButton();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"ChaPing", "GameVideo"}));
    g().Back();
    run.RunFrames(4);
    EXPECT_EQ(engine.scenes().activeScene(), "MainMenu");
}

}  // namespace

TEST_F(GarageFixture, TheAnimalPageOpensOnTheAnimalChosenLast) {
    struct Case {
        const char* what;
        int32_t currentAnimal;  // 1-based, as the race reads it
        int32_t shown;          // index the page opens on
    } cases[] = {
        {"the first", 1, 0},       {"the last", 3, 2},
        {"nothing chosen", 0, 0},  {"beyond the list: the first, never an index the list lacks", 9, 0},
        {"below the list", -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(kThree, {{false, 0}, {true, 1500}, {false, 0}});
        // Set after the start and read when SelectPlayer opens the page: 3 becomes index 2, while
        // 0, -4 and 9 have no animal in a list of three and fall back to index 0.
        prefs->currentAnimal = c.currentAnimal;
        g().SelectPlayer();
        EXPECT_EQ(g().playerNum, c.shown);
        for (size_t i = 0; i < g().animals.size(); ++i)
            EXPECT_EQ(On(g().animals[i].player), static_cast<int32_t>(i) == c.shown) << i;
        EXPECT_EQ(On(g().animalPreviousButton), c.shown != 0);
    }
    // Chosen on this page, back to the vehicles and forward again: the same animal.
    Start(kThree, {{false, 0}, {false, 0}, {false, 0}});
    g().Play();
    g().NextAnimal();
    g().NextAnimal();
    prefs->currentAnimal = g().playerNum + 1;  // as SelectAnimal records it
    g().BackToPlayerSelection();
    // Entering by Play must honour the stored choice as SelectPlayer does; playerNum served the
    // vehicles in between, so the 2 has to come from a currentAnimal of 3.
    g().Play();
    EXPECT_EQ(g().playerNum, 2);
    EXPECT_TRUE(On(g().animals[2].player));
}
