#pragma once
// Synthetic SDL events for testing the SDL input backend without a keyboard, touch screen or
// controller (SDL's event queue and virtual joysticks work without a display).
#include <cstdint>

#include "platform/input/Keys.h"

namespace eng::sdltest {

void PushKey(Key key, bool down, bool repeat = false);
enum class FingerEvent { Down, Move, Up };
// Finger positions are fractions of the window, y down, as SDL reports them.
void PushFinger(FingerEvent type, int64_t fingerId, float x, float y);
// Window points, y down. `fromTouch` marks SDL's mouse copy of a touch.
void PushMouseButton(bool down, int x, int y, bool fromTouch = false);
void PushWheel(float notches);
void PushQuit();

// A virtual game controller, attached for the object's lifetime.
class VirtualController {
public:
    VirtualController();  // throws std::runtime_error with SDL's reason
    ~VirtualController();
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;
    // Sticks -1..1 with y up (forward), as the game reads them.
    void SetLeftStick(Vec2 v);
    void SetButton(GamepadButton b, bool held);

private:
    int index_ = -1;
    void* joystick_ = nullptr;
};

}  // namespace eng::sdltest
