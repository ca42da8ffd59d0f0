#pragma once
#include "kart/Kart.h"
#include "platform/core/Component.h"

namespace Torvane {

// Touching it (contact or trigger) spins a kart out.
class Hazard : public eng::Component {
public:
    Kart::SpinAxis spinAxis = Kart::SpinAxis::Yaw;
    int spinCount = 1;  // turns
};

}  // namespace Torvane
