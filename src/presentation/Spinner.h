#pragma once
// Turns its object about the vertical axis (item boxes, coins, pick-ups on show).
#include "platform/core/Engine.h"

namespace Torvane {

class Spinner : public eng::Component {
public:
    float degreesPerSecond = 90;

protected:
    void OnFrame() override;
};

}  // namespace Torvane
