#pragma once
// The SDL input backend: keyboard, mouse (the left button acts as one finger), touch screens,
// the mouse wheel and game controllers. Pumps SDL's event queue once per frame; closing the
// window asks the engine to quit.
#include <memory>

#include "platform/input/Input.h"

namespace eng {

class SdlInput final : public InputBackend {
public:
    // Throws std::runtime_error when SDL's event system cannot start.
    SdlInput();
    ~SdlInput() override;
    void Poll(Engine& engine, InputSink& sink) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
