#include "screens/KartStatusDisplay.h"

#include "kart/Kart.h"
#include "screens/UiKit.h"

namespace screens {

using eng::Vec2;

namespace {
constexpr Vec2 kBlockSize{300, 150};
constexpr Vec2 kBarSize{220, 18};
constexpr float kRowHeight = 28;
constexpr float kLabelWidth = 70;

// A labelled bar whose fill is an image of its own, so its colour can change.
eng::Slider& Meter(eng::Engine& e, eng::Transform& block, const char* name, const char* caption, int row,
                   const eng::Color& fill, eng::Image** fillImage = nullptr) {
    const float y = 8 + row * kRowHeight;
    ui::Label(e, std::string(name) + " Label", block, {0, 1}, {0, y}, {kLabelWidth, kBarSize.y}, caption, 18,
              ui::Theme::kText, eng::TextAlign::MiddleLeft);
    eng::Slider& bar = ui::Bar(e, name, block, {0, 1}, {kLabelWidth, y}, kBarSize, fill);
    eng::SceneObject& f = e.CreateObject(std::string(name) + " Fill", &bar.transform());
    f.AddComponent<eng::UiRect>().Stretch();
    auto& image = f.AddComponent<eng::Image>();
    image.color = fill;
    image.raycastTarget = false;
    bar.fillRect = f.GetComponent<eng::UiRect>();
    if (fillImage) *fillImage = &image;
    return bar;
}
}  // namespace

Torvane::UIControl& CreateKartStatusDisplay(eng::Engine& e, eng::Transform& parent, Torvane::Kart* kart,
                                            Vec2 anchor, Vec2 position) {
    Torvane::UIControl* display = nullptr;
    eng::Engine::CreationBatch batch(e);
    eng::SceneObject& block = ui::Node(e, "Kart Status", parent, anchor, position, kBlockSize);
    display = &block.AddComponent<Torvane::UIControl>();
    display->targetKart = kart;
    eng::Image* fill = nullptr;
    display->boostMeter =
        &Meter(e, block.transform(), "Boost Meter", "BOOST", 0, display->boostNotReadyColor, &fill);
    display->boostMeterFill = fill;
    display->boostReserveMeter =
        &Meter(e, block.transform(), "Boost Reserve Meter", "TURBO", 1, eng::Color(1, 0.6f, 0.1f, 1));
    display->airTimeMeter =
        &Meter(e, block.transform(), "Air Time Meter", "AIR", 2, eng::Color(0.3f, 0.7f, 1, 1));
    const float y = 8 + 3 * kRowHeight;
    display->itemText = &ui::Label(e, "Item Text", block.transform(), {0, 1}, {0, y}, {200, 30}, "No Item",
                                   24, ui::Theme::kText, eng::TextAlign::MiddleLeft);
    display->ammoText = &ui::Label(e, "Ammo Text", block.transform(), {0, 1}, {210, y}, {80, 30}, "", 24,
                                   ui::Theme::kText, eng::TextAlign::MiddleLeft);
    return *display;
}

}  // namespace screens
