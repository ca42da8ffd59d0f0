#pragma once
// The ghost of the time trial: the vehicle's model, see-through and pale, with no collider, so
// nothing touches it and it touches nothing.
#include "content/data/GameData.h"
#include "flow/TimeTrial.h"
#include "platform/core/Engine.h"

namespace content {

GhostPlayer& BuildGhostKart(eng::Engine& engine, const VehicleInfo& vehicle);

}  // namespace content
