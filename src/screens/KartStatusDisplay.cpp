#include "screens/KartStatusDisplay.h"

#include <string>

#include "kart/Kart.h"
#include "screens/UiKit.h"

namespace screens {

using eng::Color;
using eng::Vec2;
using ui::Theme;

Torvane::UIControl& CreateKartStatusDisplay(eng::Engine& e, eng::SceneObject& holder, Torvane::Kart* kart,
                                            Vec2 position) {
    eng::Engine::CreationBatch batch(e);
    eng::Transform& h = holder.transform();
    auto& status = holder.AddComponent<Torvane::UIControl>();
    status.targetKart = kart;
    eng::SceneObject& meters = ui::Node(e, "Meters", h, {0, 1}, position, {260, 150});
    meters.AddComponent<eng::Image>().color = Color(0, 0, 0, 0.35f);
    const char* names[3] = {"加速", "储备", "滞空"};
    eng::Slider* bars[3];
    for (int i = 0; i < 3; ++i) {
        ui::Label(e, std::string("MeterLabel") + std::to_string(i), meters.transform(), {0, 1},
                  {8, 10.0f + 44.0f * i}, {74, 36}, names[i], 24, Theme::kText, eng::TextAlign::MiddleLeft);
        bars[i] = &ui::Bar(e, std::string("Meter") + std::to_string(i), meters.transform(), {0, 1},
                           {84, 16.0f + 44.0f * i}, {164, 24},
                           i == 0 ? Color(0.2f, 0.9f, 0.3f) : Color(1.0f, 0.6f, 0.1f));
    }
    status.boostMeter = bars[0];
    status.boostReserveMeter = bars[1];
    status.airTimeMeter = bars[2];
    // The charge bar's fill is an image of its own, so that it turns green when a boost is ready.
    eng::SceneObject& fill = e.CreateObject("Fill", &bars[0]->transform());
    auto& fillRect = fill.AddComponent<eng::UiRect>();
    fillRect.Stretch();
    fill.AddComponent<eng::Image>().raycastTarget = false;
    bars[0]->fillRect = &fillRect;
    status.boostMeterFill = fill.GetComponent<eng::Image>();
    eng::SceneObject& itemBox = ui::Node(e, "HeldItem", h, {0, 1}, position + Vec2(0, 160), {260, 64});
    itemBox.AddComponent<eng::Image>().color = Theme::kPanel;
    status.itemText = &ui::Label(e, "ItemText", itemBox.transform(), {0, 0.5f}, {14, 0}, {160, 50}, "No Item",
                                 28, Theme::kText, eng::TextAlign::MiddleLeft);
    status.ammoText = &ui::Label(e, "AmmoText", itemBox.transform(), {1, 0.5f}, {14, 0}, {60, 50}, "", 30);
    return status;
}

}  // namespace screens
