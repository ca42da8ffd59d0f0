#pragma once
// Quits the application when Escape (the phone's back key) goes down, in any scene that carries it.
#include "platform/core/Engine.h"

class Quit : public eng::Component {
protected:
    void OnFrame() override;
};

namespace flow {
// Through the application service when there is one, else straight to the loop.
void QuitApplication(eng::Engine& engine);
}  // namespace flow
