#pragma once
#include "platform/core/Component.h"

namespace Torvane {

// Marks a collider (or the colliders below it) as a wall for the component wall test.
class Wall : public eng::Component {};

}  // namespace Torvane
