#pragma once
// Turns its object about the vertical axis (item boxes, coins' and pick-ups' models on show).
#include "platform/core/Engine.h"

namespace Torvane {

class Spinner : public eng::Component {
public:
    float degreesPerSecond = 90;
    // About the world's vertical, or the object's own up (which reads no world pose: cheaper for a
    // model that nothing else looks at).
    eng::Space space = eng::Space::World;

protected:
    void OnFrame() override;

private:
    // The last frame's turn: frames mostly last the same, and its sines need not be worked out
    // again for each.
    float turnDegrees_ = eng::math::kInfinity;
    eng::Quat turn_{1, 0, 0, 0};
};

}  // namespace Torvane
