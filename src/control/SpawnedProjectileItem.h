#pragma once
// A launched projectile (missile). Only its identity is needed so far: karts tell projectile
// contacts apart from walls. Its behaviour arrives with the items work.
#include "platform/core/Component.h"

namespace Torvane {

class SpawnedProjectileItem : public eng::Component {};

}  // namespace Torvane
