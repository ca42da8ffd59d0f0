#pragma once
// Keyboard keys, touches and game controller state as the game sees them.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace eng {

// clang-format off
enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, Return, LeftShift, RightShift, Tab, Backspace, F11,
    Count
};
// clang-format on

// "A", "Space", "Escape", ...; "None" for an unknown key.
std::string_view KeyName(Key key);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// Positions are window pixels with the origin at the bottom-left corner, y up, like the canvas.
struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};  // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton : uint8_t {
    South,
    East,
    West,
    North,  // A, B, X, Y on the usual layout
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

// One game controller. Sticks run -1..1 with y up (pushed forward is +1); triggers 0..1.
struct Gamepad {
    bool connected = false;
    Vec2 leftStick{0.0f};
    Vec2 rightStick{0.0f};
    float leftTrigger = 0;
    float rightTrigger = 0;
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> buttons{};
    bool Held(GamepadButton b) const { return buttons[static_cast<size_t>(b)]; }
};

}  // namespace eng
