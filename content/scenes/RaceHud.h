#pragma once
// The race screen: the HUD (clock, mode, coins, missile stock, the kart's meters and held item),
// the on-screen driving controls, the countdown, the result, pause and loading panels and the
// fader, wired to the race controller and the input manager.
#include "control/InputManager.h"
#include "control/UIControl.h"
#include "flow/GameplayController.h"
#include "platform/core/Engine.h"

namespace content {

// Returns the kart status display, for the caller to point at the player's kart.
Torvane::UIControl* BuildRaceUi(eng::Engine& e, GameplayController& gc, Torvane::InputManager& input,
                                bool autopilot);

}  // namespace content
