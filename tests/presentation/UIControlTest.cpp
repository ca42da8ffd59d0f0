/*
 * Checks how the race display turns kart and item state into meter values, colours and label
 * texts. DisplayRig wires a bare UIControl by hand to a puppet kart with an ItemCaster, while the
 * last test takes its display from the screen builder. The tests write to the kart or the caster,
 * run one step so that the display reads them, and compare the elements. Initialize changes the
 * shown kart later on and looks up that kart's caster as well.
 */
#include <gtest/gtest.h>

#include "control/Item.h"
#include "control/ItemCaster.h"
#include "control/UIControl.h"
#include "platform/ui/UiRect.h"
#include "presentation/PresentationRig.h"
#include "screens/KartStatusDisplay.h"
#include "screens/UiKit.h"

namespace presentation_test {
namespace {

using Torvane::ItemCaster;
using Torvane::UIControl;

// The caster must be on the kart before the display is created, because the display finds it there
// by itself. The batch stays open until targetKart and the elements are set, so the lookup has a
// kart to search.
struct DisplayRig : Rig {
    DisplayRig() {
        kart = &Puppet();
        caster = &kart->object().AddComponent<ItemCaster>();
        eng::SceneObject& items = engine().CreateObject("Items");
        missile = &items.AddComponent<Torvane::Item>();
        missile->itemName = "Missile";
        eng::Engine::CreationBatch batch(engine());
        eng::SceneObject& hud = engine().CreateObject("Hud");
        display = &hud.AddComponent<UIControl>();
        display->targetKart = kart;
        display->boostMeter = &engine().CreateObject("Boost", &hud.transform()).AddComponent<eng::Slider>();
        display->boostMeterFill = &engine().CreateObject("Fill", &hud.transform()).AddComponent<eng::Image>();
        display->boostReserveMeter =
            &engine().CreateObject("Reserve", &hud.transform()).AddComponent<eng::Slider>();
        display->airTimeMeter = &engine().CreateObject("Air", &hud.transform()).AddComponent<eng::Slider>();
        display->itemText = &engine().CreateObject("Item", &hud.transform()).AddComponent<eng::Text>();
        display->ammoText = &engine().CreateObject("Ammo", &hud.transform()).AddComponent<eng::Text>();
    }

    Torvane::Kart* kart = nullptr;
    ItemCaster* caster = nullptr;
    Torvane::Item* missile = nullptr;
    UIControl* display = nullptr;
};

TEST(UIControlTest, ReserveMeterScalesByTheLimitOrTheCapWhenUnlimited) {
    struct Case {
        float reserve, limit, cap, value;
    };
    const float inf = eng::math::kInfinity;
    // The value is the reserve over a full scale that is at least 0.01. A finite limit wins over
    // the cap, even a limit of 0: 0.001 / 0.01 is 0.1. With a cap of 0 the result is 5 / 0.01 =
    // 500, clamped to 1.
    const Case cases[] = {
        {5, inf, 10, 0.5f},  // unlimited: the display cap is the full scale
        {5, 20, 10, 0.25f},
        {5, inf, 0, 1},  // a cap of 0 counts as 0.01; the slider clamps
        {0.001f, 0, 10, 0.1f},
    };
    for (const Case& c : cases) {
        DisplayRig rig;
        rig.kart->boostReserve = c.reserve;
        rig.kart->boostReserveLimit = c.limit;
        rig.display->boostReserveCap = c.cap;
        rig.Steps(1);
        EXPECT_NEAR(rig.display->boostReserveMeter->value(), c.value, 1e-5f)
            << "reserve " << c.reserve << " limit " << c.limit << " cap " << c.cap;
    }
}

TEST(UIControlTest, BoostAndAirMetersShowTheKartsValuesAndReadiness) {
    DisplayRig rig;
    Torvane::Kart& kart = *rig.kart;
    // Under Manual the meter shows boostAmount against its limit, here 5 / 10.
    kart.boostType = Torvane::KartBoostType::Manual;
    kart.boostAmount = 5;
    kart.boostAmountLimit = 10;
    kart.jumped = true;
    kart.airTime = 1.5f;
    rig.Steps(1);
    EXPECT_FLOAT_EQ(rig.display->boostMeter->value(), 0.5f);
    EXPECT_EQ(rig.display->boostMeterFill->color, eng::Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(rig.display->airTimeMeter->value(), 0.5f);

    // airTime stays at 1.5, so it is the cleared jumped flag that empties the air meter. The empty
    // tank turns the fill from green to red.
    kart.boostAmount = 0;
    kart.jumped = false;
    rig.Steps(1);
    EXPECT_EQ(rig.display->boostMeterFill->color, eng::Color(1, 0, 0, 1));
    EXPECT_EQ(rig.display->airTimeMeter->value(), 0.0f);
}

TEST(UIControlTest, ItemLabelsShowTheHeldItemAndAmmo) {
    DisplayRig rig;
    ASSERT_EQ(rig.display->caster.get(), rig.caster) << "found on the kart at creation";
    struct Case {
        bool holds;
        int ammo;
        const char* item;
        const char* ammoLabel;
    };
    // The item label needs both a held item and ammo, while the ammo label depends on ammo alone.
    // That is why x2 can stand next to No Item.
    const Case cases[] = {
        {true, 3, "Missile", "x3"},
        {true, 12, "Missile", "x12"},
        {true, 0, "No Item", ""},  // still referenced, but used up
        {false, 2, "No Item", "x2"},
    };
    for (const Case& c : cases) {
        rig.caster->item = c.holds ? rig.missile : nullptr;
        rig.caster->ammo = c.ammo;
        rig.Steps(1);
        EXPECT_EQ(rig.display->itemText->text, c.item);
        EXPECT_EQ(rig.display->ammoText->text, c.ammoLabel);
    }
}

TEST(UIControlTest, WithoutACasterTheLabelsKeepWhatTheyShowed) {
    DisplayRig rig;
    rig.caster->GiveItem(rig.missile, 3);
    rig.Steps(1);
    // Another kart without a caster: the old one stays until a kart with a caster is shown.
    Torvane::Kart& other = rig.Puppet(Vec3(5, 0, 0));
    // Initialize replaces the caster along with the kart, at once and without a step.
    rig.display->Initialize(&other);
    EXPECT_EQ(rig.display->caster.get(), nullptr);
    rig.display->Initialize(nullptr);
    EXPECT_EQ(rig.display->targetKart.get(), nullptr);
    // If this caster were still read, ammo at 0 would turn the label to No Item, so the kept text
    // shows that the display has stopped following it.
    rig.caster->ammo = 0;
    rig.Steps(1);
    EXPECT_EQ(rig.display->itemText->text, "Missile") << "no kart shown: nothing changes";

    rig.display->caster = nullptr;
    // Setting targetKart directly skips the lookup in Initialize, so the display has a kart but no
    // caster. The labels keep their last text even though the ammo is now 0.
    rig.display->targetKart = rig.kart;
    rig.Steps(1);
    EXPECT_EQ(rig.display->itemText->text, "Missile");
    EXPECT_EQ(rig.display->ammoText->text, "x3");
    rig.display->boostReserveMeter = nullptr;  // a missing element is skipped
    rig.Steps(1);
}

TEST(KartStatusDisplayTest, TheHudBlockShowsTheKartOnceItIsGivenOne) {
    Rig rig;
    Torvane::Kart& kart = rig.Puppet();
    auto& caster = kart.object().AddComponent<ItemCaster>();
    auto& item = rig.engine().CreateObject("Items").AddComponent<Torvane::Item>();
    item.itemName = "Boost";
    caster.GiveItem(&item, 2);
    eng::SceneObject& canvas = screens::ui::Canvas(rig.engine(), "Hud");
    // With no kart given, the display must get through a step and show its placeholder text.
    UIControl& display = screens::CreateKartStatusDisplay(rig.engine(), canvas, nullptr);
    rig.Steps(1);
    EXPECT_EQ(display.itemText->text, "No Item") << "nothing shown yet";

    // Under DriftAuto the meter shows boostTime itself, 0.25, and one level in boostCount makes
    // the boost ready. A reserve of 2.5 reads 0.25, so the full scale here is 10.
    kart.boostType = Torvane::KartBoostType::DriftAuto;
    kart.boostCount = 1;
    kart.boostTime = 0.25f;
    kart.boostReserve = 2.5f;
    display.Initialize(&kart);
    rig.Steps(1);
    EXPECT_FLOAT_EQ(display.boostMeter->value(), 0.25f);
    EXPECT_EQ(display.boostMeterFill->color, display.boostReadyColor);
    EXPECT_EQ(display.boostMeterFill->object().transform().parent(), &display.boostMeter->transform());
    EXPECT_FLOAT_EQ(display.boostMeter->fillRect->anchorMax.x, 0.25f) << "the fill image shows the value";
    EXPECT_FLOAT_EQ(display.boostReserveMeter->value(), 0.25f);
    EXPECT_EQ(display.airTimeMeter->value(), 0.0f);
    EXPECT_EQ(display.itemText->text, "Boost");
    EXPECT_EQ(display.ammoText->text, "x2");
}

}  // namespace
}  // namespace presentation_test
