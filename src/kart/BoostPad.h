#pragma once
#include "platform/core/Component.h"

namespace Torvane {

// On a trigger collider: karts driving through it gain boost (see Kart::OnTriggerStay).
class BoostPad : public eng::Component {
public:
    float boostAmount = 1;    // boost added; per second for a continuous pad
    float boostForce = 1;     // m/s: forward velocity change of a non-continuous pad
    float delayInterval = 1;  // seconds before a non-continuous pad can fire again for a kart
    bool continuous = false;  // add boost every physics step while the kart is inside
};

}  // namespace Torvane
