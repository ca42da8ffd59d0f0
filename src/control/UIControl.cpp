/*
 * Copies the state of one kart and its item caster into whichever display elements are set, once
 * per frame. Initialize chooses the kart and finds the caster on it; without a kart nothing is
 * updated, and without a caster only the meters are.
 */
#include "control/UIControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/ItemCaster.h"
#include "kart/Kart.h"

namespace Torvane {

namespace {
// Keeps the meters' divisions finite for a cap or limit of 0 or below.
constexpr float kMinScale = 0.01f;
}  // namespace

void UIControl::OnCreate() {
    Initialize(targetKart.get());
}

void UIControl::Initialize(Kart* kart) {
    targetKart = kart;
    if (kart) caster = kart->GetComponent<ItemCaster>();
}

void UIControl::OnFrame() {
    Kart* kart = targetKart.get();
    if (!kart) return;
    if (eng::Slider* meter = boostMeter.get()) {
        meter->SetValue(kart->GetBoostValue());
        if (eng::Image* fill = boostMeterFill.get())
            fill->color = kart->IsBoostReady() ? boostReadyColor : boostNotReadyColor;
    }
    if (eng::Slider* meter = boostReserveMeter.get()) {
        // An unlimited reserve has no full mark to divide by, so boostReserveCap stands in: a
        // reserve of 5 with a cap of 10 shows as half.
        const float limit = std::isinf(kart->boostReserveLimit) && kart->boostReserveLimit > 0
                                ? boostReserveCap
                                : kart->boostReserveLimit;
        meter->SetValue(kart->boostReserve / std::max(kMinScale, limit));
    }
    if (eng::Slider* meter = airTimeMeter.get())
        meter->SetValue(kart->GetJumpedAirTime() / std::max(kMinScale, airTimeCap));

    const ItemCaster* held = caster.get();
    if (!held) return;
    const Item* item = held->item.get();
    if (eng::Text* label = itemText.get()) label->text = item && held->ammo > 0 ? item->itemName : "No Item";
    if (eng::Text* label = ammoText.get()) {
        // With no ammo the label stays blank instead of showing x0.
        label->text.clear();
        if (held->ammo > 0) label->text.append("x").append(std::to_string(held->ammo));
    }
}

}  // namespace Torvane
