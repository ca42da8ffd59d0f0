#include "screens/DrivingLayout.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/core/SceneObject.h"
#include "screens/UiKit.h"

namespace screens {

namespace {

using eng::Vec2;

// Right-handed: steering bottom left, the rest bottom right (left-handed: mirrored, but for the
// missiles); look back in the bottom middle
// (normal size) or above the steering (large), where the left thumb reaches. All clear of the
// countdown's digit in the middle, the held item and meters up the left side and the coins.
struct Base {
    std::string_view name;
    Vec2 anchor, position, size;
};
constexpr float kZoneW = 200, kZoneH = 280;
constexpr float kLargeZoneW = 240, kLargeZoneH = 260;
const Base kNormal[] = {
    {"LeftButton", {0, 0}, {0, 0}, {kZoneW, kZoneH}},
    {"RightButton", {0, 0}, {kZoneW, 0}, {kZoneW, kZoneH}},
    {"LookBackButton", {0, 0}, {2 * kZoneW + 16, 20}, {150, ui::kTouch}},
    {"SpeedBox", {0, 0}, {20, kZoneH + 16}, {300, 64}},
    {"RaceButton", {1, 0}, {20, 20}, {200, 200}},
    {"BrakeButton", {1, 0}, {236, 20}, {150, 130}},
    {"DriftButton", {1, 0}, {236, 166}, {150, 120}},
    {"BoostButton", {1, 0}, {20, 236}, {200, ui::kTouch}},
    {"ItemButton", {1, 0}, {402, 20}, {130, 130}},
    {"MissileButton1", {1, 0}, {20 + 132 * 2, 364}, {120, ui::kTouch}},
    {"MissileButton2", {1, 0}, {20 + 132, 364}, {120, ui::kTouch}},
    {"MissileButton3", {1, 0}, {20, 364}, {120, ui::kTouch}},
    {"HeldItem", {1, 0}, {20 + 132 * 3, 364}, {ui::kTouch, ui::kTouch}},
};
const Base kLarge[] = {
    {"LeftButton", {0, 0}, {0, 0}, {kLargeZoneW, kLargeZoneH}},
    {"RightButton", {0, 0}, {kLargeZoneW, 0}, {kLargeZoneW, kLargeZoneH}},
    {"LookBackButton", {0, 0}, {20, kLargeZoneH + 6}, {170, ui::kTouch}},
    {"SpeedBox", {0, 0}, {206, kLargeZoneH + 32}, {300, 64}},
    {"RaceButton", {1, 0}, {25, 25}, {230, 230}},
    {"BrakeButton", {1, 0}, {271, 25}, {187, 162}},
    {"DriftButton", {1, 0}, {271, 203}, {187, 130}},
    {"BoostButton", {1, 0}, {25, 267}, {230, ui::kTouch}},
    {"ItemButton", {1, 0}, {474, 25}, {150, 150}},
    {"MissileButton1", {1, 0}, {20 + 132 * 2, 410}, {120, ui::kTouch}},
    {"MissileButton2", {1, 0}, {20 + 132, 410}, {120, ui::kTouch}},
    {"MissileButton3", {1, 0}, {20, 410}, {120, ui::kTouch}},
    {"HeldItem", {1, 0}, {20 + 132 * 3, 410}, {ui::kTouch, ui::kTouch}},
};
static_assert(std::size(kNormal) == std::size(kLarge));

}  // namespace

const std::vector<std::string_view>& DrivingLayout::Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Base& b : kNormal) n.push_back(b.name);
        return n;
    }();
    return names;
}

ControlPlace DrivingLayout::PlaceOf(std::string_view name, const Torvane::DrivingAssists& a) {
    const Base* base = nullptr;
    for (const Base& b : a.largeButtons ? kLarge : kNormal)
        if (b.name == name) base = &b;
    if (!base) throw std::invalid_argument("driving layout: no place for '" + std::string(name) + "'");
    ControlPlace p{base->anchor, base->position, base->size, true};
    if (a.autoAccelerate) {
        // The brake takes the throttle's place and size: the one pedal left.
        if (name == "RaceButton") p.shown = false;
        if (name == "BrakeButton") {
            const ControlPlace race =
                PlaceOf("RaceButton", Torvane::DrivingAssists{.largeButtons = a.largeButtons});
            p.position = race.position;
            p.size = race.size;
        }
    }
    // The missiles and the held item stay in their row on the right whichever hand steers:
    // taps, not held, and the left side's top has the place and the race order.
    if (a.leftHanded && name.substr(0, 13) != "MissileButton" && name != "HeldItem") {
        p.anchor.x = 1 - p.anchor.x;
        // Mirrored, the zone's halves trade places so that its left half still steers left.
        const float zoneW = a.largeButtons ? kLargeZoneW : kZoneW;
        if (name == "LeftButton") p.position.x = zoneW;
        if (name == "RightButton") p.position.x = 0;
    }
    return p;
}

void DrivingLayout::Add(eng::SceneObject& control, eng::SceneObject* edge) {
    placed_.push_back({&control, edge});
}

void DrivingLayout::Apply(const Torvane::DrivingAssists& assists) {
    for (const Placed& p : placed_) {
        if (!p.control) continue;
        const ControlPlace at = PlaceOf(p.control->name(), assists);
        if (auto* r = p.control->GetComponent<eng::UiRect>()) r->Place(at.anchor, at.position, at.size);
        p.control->SetActive(at.shown);
        if (!p.edge) continue;
        if (auto* r = p.edge->GetComponent<eng::UiRect>())
            r->Place(at.anchor, at.position - Vec2(kEdge), at.size + Vec2(2 * kEdge));
        p.edge->SetActive(at.shown);
    }
}

}  // namespace screens
