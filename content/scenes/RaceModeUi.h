#pragma once
// The race screen's parts for the kinds of race (screens/RaceModeView.h): built over the race's
// own screen, whose panels it finds on the race controller.
#include "flow/GameplayController.h"
#include "platform/core/Engine.h"

namespace content {

void BuildRaceModeUi(eng::Engine& engine, GameplayController& race);

}  // namespace content
