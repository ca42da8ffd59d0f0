#pragma once
// The desktop's extra race controls: arrow keys beside WASD, keys for drift, look back, the three
// missiles, pause and reset, and game controllers. Each is another set of buttons: pressing and
// releasing call the same InputManager handlers as the on-screen buttons.
#include <array>

#include "platform/core/Engine.h"

namespace content {

class DesktopControls : public eng::Component {
protected:
    void OnFrame() override;

private:
    std::array<bool, 32> held_{};
};

}  // namespace content
