#pragma once
// Base of whatever is launched at karts (the control layer's SpawnedProjectileItem). A kart's
// contact rules treat a projectile apart from walls and other karts; this base lets the kart tell
// one from the other without knowing the items built on top of it.
#include "platform/core/Component.h"

namespace Torvane {

class Projectile : public eng::Component {};

}  // namespace Torvane
