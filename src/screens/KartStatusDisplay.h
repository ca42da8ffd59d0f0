#pragma once
// The kart status display of the race HUD: boost meter (its fill green when a boost is ready, red
// otherwise), boost reserve and air time bars, and the held item with its ammo, in one block.
//
//   screens::CreateKartStatusDisplay(engine, hudPanel.transform(), playerKart);
#include "control/UIControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace screens {

// Built under `parent` (a rect under a canvas), pinned to `anchor` of it, `position` canvas units in
// from that corner. `kart` may be null; UIControl::Initialize shows another one later.
Torvane::UIControl& CreateKartStatusDisplay(eng::Engine& engine, eng::Transform& parent, Torvane::Kart* kart,
                                            eng::Vec2 anchor = {0, 1}, eng::Vec2 position = {24, 110});

}  // namespace screens
