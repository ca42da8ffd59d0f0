// "PlayerSelection": the garage over the showroom, a vehicle page and an animal page.
#include <string>

#include "content/scenes/MenuSceneParts.h"
#include "content/scenes/ScreenAudio.h"
#include "content/scenes/Showroom.h"
#include "progress/PlayerSelecionController.h"
#include "screens/ShopItems.h"

namespace content::menus {

using eng::Vec2;
using ui::Theme;
using Garage = PlayerSelecionController;

namespace {

// A button bound to one garage entry.
eng::Button& Entry(eng::Engine& e, Garage& g, const std::string& name, eng::Transform& parent, Vec2 anchor,
                   Vec2 at, Vec2 size, const std::string& label, void (Garage::*op)(),
                   const eng::Color& color = Theme::kButton) {
    // The paging arrows are single glyphs: drawn large.
    const float fontSize = label.size() == 1 ? 64 : 34;
    // The size test counts bytes, not characters: ">" is 1 and gets 64, while "升级" is 6 bytes in
    // UTF-8 and gets 34. A single Chinese character would get 34 too.
    eng::Button& b = ui::Button(e, name, parent, anchor, at, size, label, color, fontSize);
    // The method pointer is copied into the handler but the garage is held by reference, so g has
    // to live as long as the button can be clicked. op is called without a null check.
    ui::OnClick(b, g, [&g, op] { (g.*op)(); });
    return b;
}

// The buy dialog of one page.
struct BuyDialog {
    // The whole dialog: this is the object to switch on or off, since the text and buttons hang
    // below it.
    eng::SceneObject* root;
    eng::Text* text;
    eng::Button* coins;
    eng::Button* free;
};
// Builds the dialog under the canvas, not under a page's panel, so hiding a page does not hide its
// dialog. The prefix keeps the two sets of object names apart: "" gives "BuyText", "Animal" gives
// "AnimalBuyText". The controller learns of the parts only when the caller copies the result into
// its fields.
BuyDialog BuildBuyDialog(eng::Engine& e, Garage& g, eng::Transform& canvas, const std::string& prefix,
                         void (Garage::*withCoins)(), void (Garage::*withoutPaying)()) {
    ui::DialogParts d = ui::Dialog(e, prefix + "BuyPlayerPanel", canvas, {720, 380}, "购买");
    BuyDialog b{d.root, nullptr, nullptr, nullptr};
    b.text = &ui::Label(e, prefix + "BuyText", *d.box, {0.5f, 0.5f}, {0, 30}, {600, 50}, "", 34);
    b.coins = &Entry(e, g, prefix + "BuyWithCoinButton", *d.box, {0, 0}, {30, 30}, {200, ui::kTouch},
                     "金币购买", withCoins);
    // Three buttons of 200 share the width of 720: 30 to 230, 260 to 460 and 490 to 690, with gaps
    // of 30. A wider button or a fourth one needs a wider dialog.
    b.free = &Entry(e, g, prefix + "BuyWithIapButton", *d.box, {0.5f, 0}, {0, 30}, {200, ui::kTouch},
                    "直接领取", withoutPaying, Theme::kButtonAlt);
    // Close is wired with ui::Switches instead of Entry: it works on the dialog's root and names
    // no garage method.
    ui::Switches(ui::Button(e, prefix + "BuyCloseButton", *d.box, {1, 0}, {30, 30}, {200, ui::kTouch}, "关闭",
                            Theme::kButtonAlt),
                 g, nullptr, d.root);
    return b;
}

// Builds the vehicle page and stores each part the controller has to change later in the
// controller's own fields, so g must exist first. Prices and effects start as empty text; nothing
// here works out their values.
void BuildVehiclePage(eng::Engine& e, Garage& g, eng::Transform& canvas) {
    // Alpha 0 keeps the panel from covering the showroom behind it.
    eng::SceneObject& page = ui::Panel(e, "PlayerSelectionPanel", canvas, eng::Color(0, 0, 0, 0));
    eng::Transform& p = page.transform();
    g.playerSelectionPanel = &page;
    ui::Label(e, "PlayerPageTitle", p, {0.5f, 1}, {0, 24}, {400, 70}, "选择赛车", 52);
    // The arrows are 130 wide with their centres 250 off the middle, so they start 185 out and
    // leave 25 beside the 320 wide button between them.
    g.nextButton =
        &Entry(e, g, "NextButton", p, {0.5f, 0}, {250, 24}, {130, ui::kTouch}, ">", &Garage::Next).object();
    g.previousButton =
        &Entry(e, g, "PreviousButton", p, {0.5f, 0}, {-250, 24}, {130, ui::kTouch}, "<", &Garage::Previous)
             .object();
    g.priceText = &ui::Label(e, "PriceText", p, {0.5f, 0}, {0, 150}, {400, 50}, "", 40, Theme::kButton);
    // Buy and select have the same place and size, so just one of them should be active at a time.
    // Neither is hidden here.
    g.buyButton =
        &Entry(e, g, "BuyButton", p, {0.5f, 0}, {0, 24}, {320, ui::kTouch}, "购买", &Garage::BuyButton)
             .object();
    eng::Button& select =
        Entry(e, g, "SelectButton", p, {0.5f, 0}, {0, 24}, {320, ui::kTouch}, "选择", &Garage::SelectPlayer);
    // A second handler for the same button, as Entry has already bound SelectPlayer to it.
    ui::OnClick(select, g, [&g] { g.OnClickSectectButton(); });
    g.selectButton = &select.object();

    // Stats: bar, then the upgrade button whose label shows the price.
    struct Stat {
        const char* name;
        const char* caption;
        // Pointers to members, not values: each row names the controller fields that the loop
        // below fills, so one loop serves all three stats.
        eng::Ref<eng::Slider> Garage::*bar;
        eng::Ref<eng::Button> Garage::*button;
        eng::Ref<eng::Text> Garage::*text;
        eng::Ref<eng::Text> Garage::*effect;
        void (Garage::*upgrade)();
    } stats[] = {
        {"Speed", "速度", &Garage::speedSlider, &Garage::speedUpgrade, &Garage::speedUpgradeText,
         &Garage::speedUpgradeEffect, &Garage::UpgradeSpeed},
        {"Braking", "刹车", &Garage::brakingSlider, &Garage::brakingUpgrade, &Garage::brakingUpgradeText,
         &Garage::brakingUpgradeEffect, &Garage::UpgradeBraking},
        {"Handling", "操控", &Garage::handlingSlider, &Garage::handlingUpgrade, &Garage::handlingUpgradeText,
         &Garage::handlingUpgradeEffect, &Garage::UpgradeHandling},
    };
    // The count is written out, so a fourth row in stats stays undrawn until it is raised.
    for (int i = 0; i < 3; ++i) {
        const Stat& s = stats[i];
        // Rows start at 120, 288 and 456. The button begins 44 below its row's start, which leaves
        // it 124 before the next row, so ui::kTouch must stay under that.
        const float y = 120.0f + 168.0f * static_cast<float>(i);
        // Across a row: caption 20 to 128, bar 130 to 240, effect 244 to 300, with the button
        // below from 24 to 300.
        ui::Label(e, std::string(s.name) + "Caption", p, {0, 1}, {20, y}, {108, 40}, s.caption, 30);
        // Reads as g.*(s.bar): for the first row this sets g.speedSlider.
        g.*s.bar =
            &ui::Bar(e, std::string(s.name) + "Slider", p, {0, 1}, {130, y + 8}, {110, 24}, Theme::kButton);
        // What the upgrades bought add in a race, beside the bar and within the button's width:
        // further right the turntable comes.
        g.*s.effect = &ui::Label(e, std::string(s.name) + "Effect", p, {0, 1}, {244, y}, {56, 40}, "", 24,
                                 Theme::kButton, eng::TextAlign::MiddleLeft);
        eng::Button& b = Entry(e, g, std::string(s.name) + "Upgrade", p, {0, 1}, {24, y + 44},
                               {276, ui::kTouch}, "升级", s.upgrade, Theme::kButtonAlt);
        g.*s.button = &b;
        g.*s.text = b.GetComponentInChildren<eng::Text>(true);  // the price goes on the button
    }

    // Paint: swatches three to a row in the top right corner, the gold one last.
    auto swatch = [](int k) {
        // Offsets run inwards from the right edge, so the column is turned round to read left to
        // right. k = 0 gives column 2, the leftmost; k = 5, the gold, gives column 0 in the second
        // row, at x = 20.
        return Vec2{20 + (ui::kTouch + 12) * static_cast<float>(2 - k % 3),
                    150 + (ui::kTouch + 12) * static_cast<float>(k / 3)};
    };
    const Vec2 swatchSize{ui::kTouch, ui::kTouch};
    // These colour the swatches alone. A click passes just the number, so a change here does not
    // reach the paint that changeColor applies.
    const eng::Color paints[5] = {
        {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 235.0f / 255, 4.0f / 255, 1}, {0, 0, 0, 1}};
    for (int n = 1; n <= 5; ++n) {
        eng::Button& b = ui::Button(e, "Color" + std::to_string(n), p, {1, 1}, swatch(n - 1), swatchSize, "",
                                    paints[n - 1]);
        // n is captured by value: it changes with each turn and is gone when a click comes.
        ui::OnClick(b, g, [&g, n] { g.changeColor(n); });
    }
    // The coin store's gold paint, once bought.
    eng::SceneObject& goldSlot = ui::Node(e, "GoldPaintSlot", p, {1, 1}, swatch(5), swatchSize);
    eng::Button& gold = ui::Button(e, "ColorGold", goldSlot.transform(), {0.5f, 0.5f}, Vec2(0.0f), swatchSize,
                                   "", screens::kGoldColor);
    ui::OnClick(gold, g, [&g] { g.Paint(screens::kGoldColor); });
    // The component sits on the slot and not on the button it shows, so switching the button off
    // leaves the component's own object active.
    auto& shown = goldSlot.AddComponent<screens::ShownWhenOwned>();
    shown.item = &screens::kGoldPaint;
    shown.target = &gold.object();

    BuyDialog buy = BuildBuyDialog(e, g, canvas, "", &Garage::BuyPlayerCoin, &Garage::BuyPlayerIAP);
    g.buyPlayerPanel = buy.root;
    g.buyText = buy.text;
    g.buyWithCoinButton = buy.coins;
    g.buyWithIapButton = buy.free;
}

// The counterpart of the vehicle page, with its own set of controller fields and no stats or
// paint.
void BuildAnimalPage(eng::Engine& e, Garage& g, eng::Transform& canvas) {
    eng::SceneObject& page = ui::Panel(e, "AnimalSelectionPanel", canvas, eng::Color(0, 0, 0, 0));
    eng::Transform& p = page.transform();
    g.animalSelectionPanel = &page;
    ui::Label(e, "AnimalPageTitle", p, {0.5f, 1}, {0, 24}, {400, 70}, "选择车手", 52);
    g.animalNextButton =
        &Entry(e, g, "AnimalNextButton", p, {0.5f, 0}, {250, 24}, {130, ui::kTouch}, ">", &Garage::NextAnimal)
             .object();
    g.animalPreviousButton = &Entry(e, g, "AnimalPreviousButton", p, {0.5f, 0}, {-250, 24}, {130, ui::kTouch},
                                    "<", &Garage::PreviousAnimal)
                                  .object();
    g.animalPriceText =
        &ui::Label(e, "AnimalPriceText", p, {0.5f, 0}, {0, 150}, {400, 50}, "", 40, Theme::kButton);
    g.animalBuyButton = &Entry(e, g, "AnimalBuyButton", p, {0.5f, 0}, {0, 24}, {320, ui::kTouch}, "购买",
                               &Garage::BuyAnimalButton)
                             .object();
    g.animalSelectButton = &Entry(e, g, "AnimalSelectButton", p, {0.5f, 0}, {0, 24}, {320, ui::kTouch},
                                  "选择", &Garage::SelectAnimal)
                                .object();
    // No reference is kept: the button hangs below the page's panel and comes and goes with it.
    Entry(e, g, "BackToPlayerButton", p, {0, 0}, {24, 24}, {240, ui::kTouch}, "换赛车",
          &Garage::BackToPlayerSelection, Theme::kButtonAlt);

    BuyDialog buy = BuildBuyDialog(e, g, canvas, "Animal", &Garage::BuyAnimalCoin, &Garage::BuyAnimalIAP);
    g.animalBuyPlayerPanel = buy.root;
    g.animalBuyText = buy.text;
    g.animalBuyWithCoinButton = buy.coins;
    g.animalBuyWithIapButton = buy.free;
    // Only the vehicle dialog follows isIAP; this one keeps what the scene says.
    buy.free->object().SetActive(false);
    buy.root->SetActive(false);
}

}  // namespace

// Order matters: the showroom comes first because the controller's entries point at its models,
// and the controller comes before the pages, which write into its fields and bind their clicks to
// it.
void BuildGarage(eng::Engine& e) {
    AddRunServices(e);
    const std::vector<VehicleInfo> vehicles = Vehicles();
    const std::vector<AnimalInfo> animals = Animals();
    Showroom room = BuildShowroom(e, vehicles, animals);

    // The host answers AddMoneyCallBack to this object by name.
    eng::SceneObject& controller = e.CreateObject("PlayerSelecionController");
    Garage& g = controller.AddComponent<Garage>();
    const ScreenAudio audio = AddScreenAudio(e, controller.transform());
    g.backgroundMusic = audio.music;
    g.buttonClick = audio.click;
    // Model, material and data are matched by index without a check, so the showroom must return
    // its vehicles in the order it was given them.
    for (size_t i = 0; i < vehicles.size(); ++i) {
        const VehicleInfo& v = vehicles[i];
        g.players.push_back(
            {room.vehicles[i], room.bodyMaterials[i], v.isLocked, v.price, v.speed, v.braking, v.handling});
    }
    for (size_t i = 0; i < animals.size(); ++i) {
        const AnimalInfo& a = animals[i];
        // Animals fill the same seven values as vehicles, with no body material to paint and zero
        // for the three stats.
        g.animals.push_back({room.animals[i], nullptr, a.isLocked, a.price, 0, 0, 0});
    }

    eng::SceneObject& canvasObject = ui::Canvas(e, "GarageCanvas");
    eng::Transform& canvas = canvasObject.transform();
    ui::Label(e, "GarageCoinsCaption", canvas, {0, 1}, {30, 30}, {120, 50}, "金币:", 36);
    g.coinTexts.push_back(&ui::Label(e, "GarageCoins", canvas, {0, 1}, {150, 30}, {220, 50}, "0", 36,
                                     Theme::kButton, eng::TextAlign::MiddleLeft));
    // The back button takes 20 to 190 from the right edge, so this one starts at 206, 16 further
    // in.
    Entry(e, g, "AddMoneyButton", canvas, {1, 1}, {206, 16}, {260, ui::kTouch}, "看视频 +5000",
          &Garage::OnClickAddMoneyButton, Theme::kButtonAlt);
    Entry(e, g, "GarageBackButton", canvas, {1, 1}, {20, 16}, {170, ui::kTouch}, "返回", &Garage::Back,
          Theme::kButtonAlt);
    // Both panels are left active here; choosing which page shows is up to the controller.
    BuildVehiclePage(e, g, canvas);
    BuildAnimalPage(e, g, canvas);
    // The name of whatever stands on the turntable, vehicle or animal.
    auto& caption = controller.AddComponent<ModelCaption>();
    // One label serves both pages, so it lies on the canvas. The page titles end at 94 and it
    // starts at 100.
    caption.text = &ui::Label(e, "ModelName", canvas, {0.5f, 1}, {0, 100}, {500, 50}, "", 40);
    for (size_t i = 0; i < vehicles.size(); ++i)
        caption.entries.push_back({room.vehicles[i], vehicles[i].label});
    for (size_t i = 0; i < animals.size(); ++i)
        caption.entries.push_back({room.animals[i], animals[i].label});
    g.loadingPanel = &LoadingPanel(e, canvas);
    ui::SaveStatus(e, canvas, 156);
}

}  // namespace content::menus
