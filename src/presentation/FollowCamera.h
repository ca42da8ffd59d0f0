#pragma once
// Keeps its object (a sky dome) centred on the scene's camera.
#include "platform/core/Engine.h"

namespace Torvane {

class FollowCamera : public eng::Component {
protected:
    void OnLateFrame() override;
};

}  // namespace Torvane
