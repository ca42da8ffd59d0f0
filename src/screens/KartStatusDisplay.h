#pragma once
// The kart status display of the race HUD: boost meter (its fill green when a boost is ready, red
// otherwise), boost reserve and air time bars, and below them the held item with its ammo.
//
//   screens::CreateKartStatusDisplay(engine, hudPanel, playerKart);
#include "control/UIControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace screens {

// The display's component goes on `holder` (a rect under a canvas), its two blocks under it,
// pinned to its top left corner, the meters `position` canvas units in. `kart` may be null;
// UIControl::Initialize shows another one later.
Torvane::UIControl& CreateKartStatusDisplay(eng::Engine& engine, eng::SceneObject& holder,
                                            Torvane::Kart* kart, eng::Vec2 position = {20, 116});

}  // namespace screens
