/*
 * At race start, lists the player's rivals as rows of a colour swatch and a name inside `area`. It
 * walks the scene's RouteProgress components, keeps those on the player's route, and reads name
 * and colour from the KartIdentity beside each. The plate is then sized to the rows, or hidden.
 */
#include "screens/RivalLegend.h"

#include "control/KartIdentity.h"
#include "control/RaceLink.h"
#include "control/RaceRoute.h"
#include "screens/UiKit.h"

namespace screens {

void RivalLegend::OnStart() {
    eng::UiRect* box = area.get();
    if (!box) return;
    const Torvane::RaceLink* race = Torvane::RaceLink::instance(engine()).get();
    const Torvane::RouteProgress* mine =
        race && race->player ? race->player->GetComponent<Torvane::RouteProgress>() : nullptr;
    const Torvane::RaceRoute* route = mine ? mine->route.get() : nullptr;
    eng::Transform& parent = box->transform();
    for (Torvane::RouteProgress* p : engine().FindObjectsOfType<Torvane::RouteProgress>()) {
        // With no player or route found, `route` is null and karts on every route qualify.
        if (rows_ >= mostRows || p == mine || (route && p->route.get() != route)) continue;
        const auto* who = p->GetComponent<Torvane::KartIdentity>();
        if (!who || who->player || who->label.empty()) continue;
        const float y = static_cast<float>(rows_) * rowHeight;
        const std::string name = "Legend" + std::to_string(rows_);
        // Swatch and label share a centre line: with rowHeight 30 the swatch is 16 high from y +
        // 9, the label 30 high from y + 2, both centred at y + 17.
        ui::Box(engine(), name + "Swatch", parent, {0, 1}, {6, y + 9}, {rowHeight - 14, rowHeight - 14},
                who->color)
            .raycastTarget = false;
        ui::Label(engine(), name, parent, {0, 1}, {rowHeight, y + 2},
                  {box->sizeDelta.x - rowHeight - 4, rowHeight}, who->label, fontSize, ui::Theme::kText,
                  eng::TextAlign::MiddleLeft);
        ++rows_;
    }
    // The plate behind the rows fits them; no rival, no plate.
    box->sizeDelta.y = static_cast<float>(rows_) * rowHeight + 4;
    if (rows_ == 0) box->object().SetActive(false);
}

}  // namespace screens
