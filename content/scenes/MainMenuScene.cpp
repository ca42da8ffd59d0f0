// "MainMenu": the menu over the showroom, with the settings, exit and coin-store panels.
#include <string>

#include "content/models/Models.h"
#include "content/scenes/MenuSceneParts.h"
#include "content/scenes/RaceData.h"
#include "content/scenes/ScreenAudio.h"
#include "content/scenes/Showroom.h"
#include "flow/MainMenuController.h"
#include "flow/Quit.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "progress/PurchasHandler.h"
#include "screens/DailyChallengeCard.h"
#include "screens/Icons.h"
#include "screens/SettingsPanel.h"
#include "screens/ShopItems.h"

namespace content::menus {

using eng::Vec2;
using ui::Theme;

namespace {

// The coin store panel and its dialogs, with every button bound to the shop.
// The coin packs and the video reward, the store's ways to coins.
void StoreCoinPacks(eng::Engine& e, eng::Transform& s, PurchasHandler& shop) {
    // The table runs in the order of PurchasHandler::kPacks: button i takes its coin count from
    // kPacks[i] and its handler from packs[i]. Reorder one without the other and a button sells a
    // pack other than the one its caption names.
    void (PurchasHandler::*packs[6])() = {&PurchasHandler::IAP_Button_1, &PurchasHandler::IAP_Button_2,
                                          &PurchasHandler::IAP_Button_3, &PurchasHandler::IAP_Button_4,
                                          &PurchasHandler::IAP_Button_5, &PurchasHandler::IAP_Button_6};
    for (int i = 0; i < 6; ++i) {
        // Six buttons 170 wide at a pitch of 184 leave gaps of 14 and stay centred: i = 0 gives
        // -460, i = 5 gives -460 + 920 = 460. Another pack needs a new start or pitch to keep the
        // row centred.
        Vec2 at{-460.0f + 184.0f * static_cast<float>(i), 126};
        eng::Button& b = ui::Button(e, "CoinPack" + std::to_string(i + 1), s, {0.5f, 0.5f}, at, {170, 120},
                                    std::to_string(PurchasHandler::kPacks[i]) + "\n金币", Theme::kButton, 30);
        // The listener runs long after this function has returned, so it takes a copy of the
        // member pointer. A reference into the local packs array would dangle by then.
        auto pack = packs[i];
        ui::OnClick(b, shop, [&shop, pack] { (shop.*pack)(); });
    }
    // The 200 in this caption is plain text, as is the "+200" in FallingCoins. A change of the
    // reward has to reach both.
    ui::OnClick(ui::Button(e, "RewardedVideoButton", s, {0.5f, 0.5f}, {0, -4}, {440, ui::kTouch},
                           "看视频 +200 金币", Theme::kButtonAlt),
                shop, [&shop] { shop.Rewarded_Ad_Button(); });
}

// Non-owning pointers to the dialog roots. StoreItems opens the first two from its buy buttons,
// and BuildStore hides the three once the store is built.
struct StoreDialogs {
    eng::SceneObject *sure, *poor, *noAd;
};

// Confirmation dialogs; the item buttons decide which one shows.
StoreDialogs StoreConfirmations(eng::Engine& e, eng::Transform& canvas, PurchasHandler& shop) {
    ui::DialogParts sure = ui::Dialog(e, "SureToBuy", canvas, {640, 360}, "确定购买?");
    shop.SureToBuy = sure.root;
    // The price label starts empty. The buy button pressed in StoreItems writes the price into it
    // just before it shows the dialog, so one dialog serves all the items.
    shop.Price_Display_Buy =
        &ui::Label(e, "SureToBuyPrice", *sure.box, {0.5f, 0.5f}, {0, 10}, {500, 50}, "", 36);
    // The handler gets no argument, so the dialog itself does not know the item. The buy button in
    // StoreItems must have put the choice into the shop's Current_Item fields before this can be
    // pressed.
    ui::OnClick(ui::Button(e, "SureToBuyYes", *sure.box, {0, 0}, {40, 30}, {240, ui::kTouch}, "购买"), shop,
                [&shop] { shop.Buy_Button(); });
    ui::OnClick(ui::Button(e, "SureToBuyNo", *sure.box, {1, 0}, {40, 30}, {240, ui::kTouch}, "取消",
                           Theme::kButtonAlt),
                shop, [&shop] { shop.Sure_To_Buy_Exit(); });
    ui::DialogParts poor = ui::Dialog(e, "NotEnough", canvas, {640, 360}, "金币不足");
    shop.NotEnough = poor.root;
    // The refusal has a price label of its own, filled the same way as the one in the
    // confirmation; each press writes only the label of the dialog it opens.
    shop.Price_Display_Sorry =
        &ui::Label(e, "NotEnoughPrice", *poor.box, {0.5f, 0.5f}, {0, 10}, {500, 50}, "", 36);
    ui::OnClick(ui::Button(e, "NotEnoughClose", *poor.box, {0.5f, 0}, {0, 30}, {240, ui::kTouch}, "关闭",
                           Theme::kButtonAlt),
                shop, [&shop] { shop.Not_Enough_Coins_Exit(); });
    ui::DialogParts noAd = ui::Dialog(e, "NoAdAvalible", canvas, {640, 320}, "暂时没有视频");
    shop.NoAdAvalible = noAd.root;
    ui::OnClick(ui::Button(e, "NoAdClose", *noAd.box, {0.5f, 0}, {0, 30}, {240, ui::kTouch}, "关闭",
                           Theme::kButtonAlt),
                shop, [&shop] { shop.Close_NO_Ad_Avalible_Button(); });
    return {sure.root, poor.root, noAd.root};
}

// Items: a lock handler is the item's button, then its lock mark (here the buy button).
void StoreItems(eng::Engine& e, eng::Transform& s, PurchasHandler& shop, const StoreDialogs& dialogs) {
    // The item's index in kShopItems is its id, and it also sets the place in the row and the
    // object names. Reordering the table therefore changes the id that goes with an item's key.
    for (int id = 0; id < static_cast<int>(std::size(screens::kShopItems)); ++id) {
        const screens::ShopItemInfo& item = *screens::kShopItems[id];
        const std::string name = "ShopItem" + std::to_string(id);
        // Handlers stand 360 apart, starting at -360: ids 0, 1 and 2 land at -360, 0 and 360, with
        // gaps of 60 between nodes 300 wide. The row is centred for three items only; a fourth
        // would go to 720.
        eng::SceneObject& handler =
            ui::Node(e, name, s, {0.5f, 0}, {-360.0f + 360.0f * static_cast<float>(id), 24}, {300, 262});
        // Create this button before the lock below: the handler's children are expected in that
        // order. The effect line is made a child of this button, not of the handler, so it does
        // not disturb the order.
        eng::Button& use = ui::Button(e, name + "Button", handler.transform(), {0.5f, 1}, Vec2(0.0f),
                                      {300, ui::kTouch}, item.label);
        // The item's button starts out unusable and gets no listener here; in this scene it shows
        // the item's name, while the lock button below does the buying.
        use.interactable = false;
        eng::Button& lock =
            ui::Button(e, name + "Lock", handler.transform(), {0.5f, 0}, Vec2(0.0f), {300, ui::kTouch},
                       "购买 " + std::to_string(item.price), Theme::kButtonAlt);
        // What it does, so a player knows before paying.
        ui::Label(e, name + "Effect", use.transform(), {0.5f, 0}, {0, -34}, {300, 30}, item.effect, 24);
        // The listener keeps its own references to the two dialogs, because the dialogs struct is
        // a local of BuildStore and is gone by the time a player presses.
        eng::Ref<eng::SceneObject> sureRoot = dialogs.sure, poorRoot = dialogs.poor;
        // The id is captured by value since the loop goes on changing it. The item can be captured
        // by reference because it names the table's entry, not a local copy.
        ui::OnClick(lock, shop, [&shop, id, &item, sureRoot, poorRoot] {
            // The choice is stored before a dialog opens, and also when the coins fall short. It
            // stays in the shop until another buy button overwrites it.
            shop.Current_Item_Id = id;
            shop.Current_Item_Price = item.price;
            shop.CurrentItemName = item.key;
            shop.Prefnumber = 1;
            // Judged at the press, from the coins held at that moment. Having exactly the price is
            // enough: at a price of 300, 300 coins open the confirmation and 299 open the refusal.
            // The same flag picks the label and the dialog, so the two always match.
            const bool affordable = shop.Total_Coin_Amount >= item.price;
            (affordable ? shop.Price_Display_Buy : shop.Price_Display_Sorry)->text =
                std::to_string(item.price) + " 金币";
            (affordable ? sureRoot : poorRoot)->SetActive(true);
        });
        // LockHandlers and itemRecords grow together, one entry per item, so index i in either
        // list is the item with id i. Add or skip an item in both.
        shop.LockHandlers.push_back(&handler);
        shop.itemRecords.push_back({id, item.key, 1});
    }
}

// Falling coins after a watched video.
eng::SceneObject& FallingCoins(eng::Engine& e, eng::Transform& canvas, PurchasHandler& shop) {
    eng::SceneObject& falling = ui::Panel(e, "CoinsFalling", canvas, eng::Color(0, 0, 0, 0));
    shop.CoinsFalling = &falling;
    ui::Label(e, "CoinsFallingReward", falling.transform(), {0.5f, 0.5f}, {0, 60}, {600, 120}, "+200", 110,
              Theme::kButton);
    // This total is a third coin label, apart from the store's own count and the menu's; the shop
    // holds a pointer to each of them.
    shop.Coins_Display_End =
        &ui::Label(e, "CoinsFallingTotal", falling.transform(), {0.5f, 0.5f}, {0, -40}, {600, 60}, "0", 44);
    return falling;
}

void BuildStore(eng::Engine& e, eng::Transform& canvas, PurchasHandler& shop, MainMenuController& menu,
                eng::SceneObject& mainPanel) {
    eng::SceneObject& store = ui::Panel(e, "StorePanel", canvas, Theme::kPanel);
    eng::Transform& s = store.transform();
    shop.Shop = &store;
    ui::Label(e, "StoreTitle", s, {0.5f, 1}, {0, 20}, {600, 70}, "商店", 56);
    ui::Label(e, "StoreCoinsCaption", s, {0, 1}, {40, 30}, {140, 50}, "金币:", 36);
    shop.Coins_Display = &ui::Label(e, "StoreCoins", s, {0, 1}, {180, 30}, {260, 50}, "0", 36, Theme::kButton,
                                    eng::TextAlign::MiddleLeft);
    // Switches takes the panel to show, then the one to hide. Closing must bring the main panel
    // back, because the menu's store button hides it.
    ui::Switches(
        ui::Button(e, "StoreCloseButton", s, {1, 1}, {20, 16}, {170, ui::kTouch}, "关闭", Theme::kButtonAlt),
        menu, &mainPanel, &store);
    StoreCoinPacks(e, s, shop);
    // The dialogs come before the items, whose buy buttons need their roots. They hang from the
    // canvas rather than the store panel, so they are not part of the store's own layout.
    const StoreDialogs dialogs = StoreConfirmations(e, canvas, shop);
    StoreItems(e, s, shop, dialogs);
    eng::SceneObject& falling = FallingCoins(e, canvas, shop);
    for (eng::SceneObject* panel : {dialogs.sure, dialogs.poor, dialogs.noAd, &falling})
        panel->SetActive(false);
}

void BuildExit(eng::Engine& e, eng::Transform& canvas, MainMenuController& menu) {
    ui::DialogParts d = ui::Dialog(e, "ExitPanel", canvas, {640, 340}, "确定退出游戏?");
    menu.exitPanel = d.root;
    ui::OnClick(ui::Button(e, "ExitYesButton", *d.box, {0, 0}, {40, 30}, {240, ui::kTouch}, "退出"), menu,
                [&menu] { menu.ExitGame(); });
    // Nothing is passed to show, since the dialog opens over the main panel without hiding it;
    // cancelling only has to hide the dialog.
    ui::Switches(
        ui::Button(e, "ExitNoButton", *d.box, {1, 0}, {40, 30}, {240, ui::kTouch}, "取消", Theme::kButtonAlt),
        menu, nullptr, d.root);
}

// The day's challenge, beside the turntable on the left, clear of the buttons above and below.
void BuildDailyCard(eng::Engine& e, eng::Transform& m, MainMenuController& menu) {
    const RaceData& data = LoadRaceData();
    menu.daily = data.daily;
    // Narrow enough to stay off the turntable on the widest screens too.
    eng::Image& card = ui::Box(e, "DailyCard", m, {0, 0.5f}, {20, -20}, {310, 330}, Theme::kPanel);
    card.raycastTarget = false;
    eng::Transform& c = card.transform();
    auto& daily = card.object().AddComponent<screens::DailyChallengeCard>();
    daily.menu = &menu;
    // Labels are added in the order of the race data's vehicles, so an index into that list finds
    // its label here too.
    for (const VehicleInfo& v : data.vehicles) daily.vehicleLabels.push_back(v.label);
    ui::Label(e, "DailyTitle", c, {0.5f, 1}, {0, 10}, {290, 48}, "每日挑战", 36, Theme::kButton);
    // The goal, track and reward lines are created empty with their places fixed;
    // DailyChallengeCard holds pointers to them and to the button's caption to fill in.
    daily.goal = &ui::Label(e, "DailyGoal", c, {0.5f, 1}, {0, 62}, {290, 40}, "", 26);
    daily.track = &ui::Label(e, "DailyTrack", c, {0.5f, 1}, {0, 104}, {290, 36}, "", 24);
    daily.reward = &ui::Label(e, "DailyReward", c, {0.5f, 1}, {0, 144}, {290, 36}, "", 26, Theme::kButton);
    eng::Button& play = ui::Button(e, "DailyPlayButton", c, {0.5f, 0}, {0, 18}, {270, ui::kTouch}, "挑战");
    daily.play = &play;
    daily.playCaption = play.object().GetComponentInChildren<eng::Text>();
    ui::OnClick(play, menu, [&menu] { menu.PlayDaily(); });
}

}  // namespace

// The coin store's trophy, beside the turntable once bought.
void TrophyStand(eng::Engine& e) {
    eng::SceneObject& trophyStand = e.CreateObject("TrophyStand");
    eng::SceneObject& trophy = e.CreateObject("Trophy", &trophyStand.transform());
    trophy.AddComponent<eng::MeshRenderer>(models::Trophy(),
                                           eng::Material::Create(eng::Color(1, 1, 1, 1), "trophy"));
    trophy.transform().SetPosition({2.4f, 0, 1.2f});
    trophy.transform().SetLocalScale(eng::Vec3(1.3f));
    // The component sits on the stand and its target is the child, so the trophy can be switched
    // off without switching off the object that decides whether it shows.
    auto& shown = trophyStand.AddComponent<screens::ShownWhenOwned>();
    shown.item = &screens::kTrophy;
    shown.target = &trophy;
}

// The main panel: title, coins, play, the sound switch, the service button and the two links.
// Returns the coin count's label.
eng::Text& MainPanel(eng::Engine& e, eng::Transform& canvas, MainMenuController& menu) {
    eng::SceneObject& main = ui::Panel(e, "MainMenuPanel", canvas, eng::Color(0, 0, 0, 0));
    eng::Transform& m = main.transform();
    // BuildMainMenu reads this pointer back right after the call to find the main panel, so it
    // must be set here.
    menu.mainMenuPanel = &main;
    // The name on its badge, narrow enough to leave the top corners to the coins and the buttons.
    eng::Image& logo = ui::Box(e, "MenuLogo", m, {0.5f, 1}, {0, 10},
                               {500, 500.0f * screens::icons::kLogoHeight / screens::icons::kLogoWidth},
                               eng::Color(1, 1, 1, 1));
    logo.texture = screens::icons::Logo();
    // The badge is only a picture and must not take touches.
    logo.raycastTarget = false;
    ui::Outlined(ui::Label(e, "MenuTitle", logo.transform(), {0.5f, 0.5f}, {8, 2}, {440, 100}, "卡丁车大赛",
                           76, Theme::kText))
        .outlineWidth = 4;
    ui::Label(e, "MenuCoinsCaption", m, {0, 1}, {30, 30}, {120, 50}, "金币:", 36);
    eng::Text& coins = ui::Label(e, "MenuCoins", m, {0, 1}, {150, 30}, {260, 50}, "0", 36, Theme::kButton,
                                 eng::TextAlign::MiddleLeft);
    menu.coinTexts.push_back(&coins);

    ui::OnClick(
        ui::Button(e, "PlayButton", m, {0.5f, 0}, {0, 24}, {340, 130}, "开始游戏", Theme::kButton, 44), menu,
        [&menu] { menu.Play(); });
    // Sound toggle: only the start chooses which one shows; a press swaps them. Each says the
    // state it is shown in ("SoundOffButton" shows while sound is on, and turns it off).
    eng::Button& off = ui::Button(e, "SoundOffButton", m, {1, 1}, {20, 16}, {170, ui::kTouch}, "音效: 开",
                                  Theme::kButtonAlt, 30);
    eng::Button& on = ui::Button(e, "SoundOnButton", m, {1, 1}, {20, 16}, {170, ui::kTouch}, "音效: 关",
                                 Theme::kButtonAlt, 30);
    // Both buttons share one corner and size, so just one may be active at a time. The menu gets
    // both objects to choose the first one shown.
    menu.soundOff = &off.object();
    menu.soundOn = &on.object();
    // Each sound button carries two listeners: one changes the sound, the other shows its
    // counterpart and hides the button itself. Dropping the second would leave a caption that
    // contradicts the sound.
    ui::OnClick(off, menu, [&menu] { menu.SoundOff(); });
    ui::Switches(off, menu, &on.object(), &off.object());
    ui::OnClick(on, menu, [&menu] { menu.SoundOn(); });
    ui::Switches(on, menu, &off.object(), &on.object());

    // The service button: the host's InitQuDao answer gives it its label and its page.
    ui::Button(e, MainMenuController::kServiceButtonName, m, {1, 1}, {206, 16}, {170, ui::kTouch}, "客服",
               Theme::kButtonAlt);
    ui::OnClick(
        ui::Button(e, "PrivacyButton", m, {0, 0}, {20, 20}, {210, ui::kTouch}, "隐私政策", Theme::kButtonAlt),
        menu, [&menu] { menu.PrivacyPolicy(); });
    ui::OnClick(ui::Button(e, "MoreGamesButton", m, {0, 0}, {246, 20}, {210, ui::kTouch}, "更多游戏",
                           Theme::kButtonAlt),
                menu, [&menu] { menu.MoreGames(); });
    return coins;
}

void BuildMainMenu(eng::Engine& e, const MenuSceneOptions& options) {
    AddRunServices(e);
    Showroom room = BuildShowroom(e, Vehicles(), Animals());
    TrophyStand(e);
    // The host answers InitQuDao to this object by name.
    eng::SceneObject& controller = e.CreateObject("MainMenuController");
    MainMenuController& menu = controller.AddComponent<MainMenuController>();
    controller.AddComponent<Quit>();
    const ScreenAudio audio = AddScreenAudio(e, controller.transform(), true);
    menu.backgroundMusic = audio.music;
    menu.buttonClick = audio.click;
    menu.privacyLink = options.privacyLink;
    menu.moreGameLink = options.moreGameLink;
    // The menu's lists keep the showroom's order, so an index means the same vehicle or animal in
    // both.
    for (auto* v : room.vehicles) menu.players.push_back(v);
    for (auto* a : room.animals) menu.animals.push_back(a);

    eng::SceneObject& canvasObject = ui::Canvas(e, "MenuCanvas");
    eng::Transform& canvas = canvasObject.transform();
    // MainPanel runs first: it sets the main panel that the next line dereferences and returns the
    // coin label that the shop shares with the menu.
    eng::Text& coins = MainPanel(e, canvas, menu);
    eng::SceneObject& main = *menu.mainMenuPanel;
    eng::Transform& m = main.transform();
    eng::SceneObject& storeRoot = e.CreateObject("PurchasHandler");
    PurchasHandler& shop = storeRoot.AddComponent<PurchasHandler>();
    shop.CoinsSound = audio.coins;
    shop.Coins_Display_Menu = &coins;
    BuildStore(e, canvas, shop, menu, main);
    // BuildStore has just set shop.Shop; the store button further down opens the panel through
    // this copy, so the order of these lines matters.
    menu.storePanel = shop.Shop;
    screens::BuildSettings(e, canvas, menu);
    BuildExit(e, canvas, menu);

    eng::Button& settings =
        ui::Button(e, "SettingButton", m, {1, 0}, {20, 20}, {170, ui::kTouch}, "设置", Theme::kButtonAlt);
    // The panel first: a failing host call stops the listener that makes it.
    ui::Switches(settings, menu, menu.settingPanel.get(), nullptr);
    ui::OnClick(settings, menu, [&menu] { menu.OnClickSettingButton(); });
    // The store takes the whole screen: the menu under its see-through panel would show a second
    // coin count and buttons that a touch cannot reach.
    ui::Switches(
        ui::Button(e, "StoreButton", m, {1, 0}, {206, 20}, {170, ui::kTouch}, "商店", Theme::kButton), menu,
        menu.storePanel.get(), &main);
    // The exit dialog is built either way; the option only decides whether the menu has a button
    // to open it. At 96 from the top the button clears the coin line, which ends at 30 + 50 = 80.
    if (options.exitButton)
        ui::Switches(
            ui::Button(e, "ExitButton", m, {0, 1}, {20, 96}, {170, ui::kTouch}, "退出", Theme::kButtonAlt),
            menu, menu.exitPanel.get(), nullptr);
    // The card is a child of the main panel, so it disappears with it while the store is open.
    BuildDailyCard(e, m, menu);
    menu.loadingPanel = &LoadingPanel(e, canvas);
    ui::SaveStatus(e, canvas, 134);
}

}  // namespace content::menus
