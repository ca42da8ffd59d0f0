#include "screens/KartStatusDisplay.h"

#include <string>

#include "control/Item.h"
#include "control/ItemCaster.h"
#include "kart/Kart.h"
#include "screens/Icons.h"
#include "screens/UiKit.h"

namespace screens {

using eng::Color;
using eng::Vec2;
using ui::Theme;

namespace {

// The gauge's three lines, top down: how tall each is of the gauge, and its fill.
struct Line {
    float height;
    Color fill;
};
const Line kLines[3] = {
    {0.42f, Color(0.2f, 0.9f, 0.3f)},    // boost charge (its fill image is coloured by readiness)
    {0.3f, Color(1.0f, 0.6f, 0.1f)},     // reserve
    {0.16f, Color(0.45f, 0.85f, 1.0f)},  // air time
};

eng::Transform& Place(eng::Engine& e, const char* name, eng::Transform* given, eng::Transform& holder,
                      Vec2 position, Vec2 size) {
    return given ? *given : ui::Node(e, name, holder, {0, 1}, position, size).transform();
}

}  // namespace

Torvane::UIControl& CreateKartStatusDisplay(eng::Engine& e, eng::SceneObject& holder, Torvane::Kart* kart,
                                            StatusPlaces places) {
    eng::Engine::CreationBatch batch(e);
    eng::Transform& h = holder.transform();
    auto& status = holder.AddComponent<Torvane::UIControl>();
    status.targetKart = kart;

    // The gauge: a flame to say what it is, the three lines beside it.
    eng::Transform& meters = Place(e, "Meters", places.gauge, h, {20, 116}, {160, 48});
    eng::Image& flame = ui::Box(e, "MetersIcon", meters, {0, 0.5f}, {0, 0}, {40, 40}, Color(1, 1, 1, 1));
    flame.texture = icons::Get(icons::Icon::Boost);
    flame.raycastTarget = false;
    eng::SceneObject& lines = e.CreateObject("MetersLines", &meters);
    auto& linesRect = lines.AddComponent<eng::UiRect>();
    linesRect.Stretch();
    linesRect.anchorMin.x = 0;
    linesRect.sizeDelta = Vec2(-44, 0);
    linesRect.anchoredPosition = Vec2(22, 0);
    eng::Slider* bars[3];
    float top = 0.03f;
    for (int i = 0; i < 3; ++i) {
        eng::SceneObject& bar = e.CreateObject(std::string("Meter") + std::to_string(i), &lines.transform());
        auto& r = bar.AddComponent<eng::UiRect>();
        r.anchorMin = Vec2(0, 1 - top - kLines[i].height);
        r.anchorMax = Vec2(1, 1 - top);
        r.sizeDelta = Vec2(0.0f);
        top += kLines[i].height + 0.045f;
        auto& s = bar.AddComponent<eng::Slider>();
        s.fillColor = kLines[i].fill;
        s.backgroundColor = Color(0.02f, 0.03f, 0.07f, 0.72f);
        s.shape.cornerRadius = 12;  // a pill at any height
        s.shape.outlineWidth = 1.5f;
        s.shape.outlineColor = Color(1, 1, 1, 0.3f);
        bars[i] = &s;
    }
    status.boostMeter = bars[0];
    status.boostReserveMeter = bars[1];
    status.airTimeMeter = bars[2];
    // The charge bar's fill is an image of its own, so that it turns green when a boost is ready.
    eng::SceneObject& fill = e.CreateObject("Fill", &bars[0]->transform());
    auto& fillRect = fill.AddComponent<eng::UiRect>();
    fillRect.Stretch();
    auto& fillImage = fill.AddComponent<eng::Image>();
    fillImage.raycastTarget = false;
    fillImage.shape.cornerRadius = 12;
    bars[0]->fillRect = &fillRect;
    status.boostMeterFill = &fillImage;

    // The held item: its icon on a round plate, the count at its corner; its name stays for the
    // screens that read it, not drawn.
    eng::Transform& item = Place(e, "HeldItem", places.item, h, {20, 180}, {112, 112});
    eng::SceneObject& plate = e.CreateObject("HeldItemPlate", &item);
    plate.AddComponent<eng::UiRect>().Stretch(4);
    auto& plateImage = plate.AddComponent<eng::Image>();
    plateImage.color = Theme::kControl;
    plateImage.raycastTarget = false;
    ui::PlateLook(plateImage, 52);
    plateImage.shape.outlineColor = Color(1, 1, 1, 0.45f);
    plateImage.shape.outlineWidth = 3;
    eng::SceneObject& iconObject = e.CreateObject("HeldItemIcon", &item);
    iconObject.AddComponent<eng::UiRect>().Stretch(18);
    auto& icon = iconObject.AddComponent<eng::Image>();
    icon.raycastTarget = false;
    auto& shows = holder.AddComponent<HeldItemIcon>();
    shows.status = &status;
    shows.icon = &icon;
    status.itemText = &ui::Label(e, "ItemText", item, {0.5f, 0}, {0, -30}, {160, 30}, "No Item", 22);
    status.itemText->object().SetActive(false);
    status.ammoText = &ui::Outlined(ui::Label(e, "AmmoText", item, {1, 0}, {0, -4}, {64, 40}, "", 32,
                                              Theme::kText, eng::TextAlign::LowerRight));
    return status;
}

void HeldItemIcon::OnLateFrame() {
    eng::Image* image = icon.get();
    const Torvane::UIControl* display = status.get();
    if (!image || !display) return;
    const Torvane::ItemCaster* caster = display->caster.get();
    const Torvane::Item* held = caster && caster->ammo > 0 ? caster->item.get() : nullptr;
    if (held == shownItem_) return;
    shownItem_ = held;
    image->texture = icons::Get(held ? icons::ForItem(held->itemName) : icons::Icon::Item);
    image->color = Color(1, 1, 1, held ? 1.0f : emptyAlpha);
}

}  // namespace screens
