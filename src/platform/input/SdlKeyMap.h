/*
 * Translates keys both ways between SDL keycodes and the engine's Key values, and gives the SDL
 * button for a GamepadButton. FromSdl and ToSdl turn letters and digits over by offset arithmetic
 * and search the shared kKeys table for the rest. A row added to that table therefore serves both
 * directions.
 */
#pragma once
// Our keys and controller buttons against SDL's (internal to the SDL backend and its tests).
#include <SDL.h>

#include <array>

#include "platform/input/Keys.h"

namespace eng::sdlmap {

// Indexed by the numeric value of GamepadButton, so the entries must keep that enum's order.
inline constexpr std::array<SDL_GameControllerButton, static_cast<size_t>(GamepadButton::Count)> kButtons = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

struct NamedKey {
    SDL_Keycode sdl;
    Key key;
};
// Keys outside the letter and digit runs.
inline constexpr NamedKey kKeys[] = {{SDLK_UP, Key::UpArrow},       {SDLK_DOWN, Key::DownArrow},
                                     {SDLK_LEFT, Key::LeftArrow},   {SDLK_RIGHT, Key::RightArrow},
                                     {SDLK_SPACE, Key::Space},      {SDLK_ESCAPE, Key::Escape},
                                     {SDLK_AC_BACK, Key::Escape},  // the phone's back key
                                     {SDLK_RETURN, Key::Return},    {SDLK_KP_ENTER, Key::Return},
                                     {SDLK_LSHIFT, Key::LeftShift}, {SDLK_RSHIFT, Key::RightShift},
                                     {SDLK_TAB, Key::Tab},          {SDLK_BACKSPACE, Key::Backspace},
                                     {SDLK_F11, Key::F11}};

// Relies on Key numbering its letters and digits consecutively, as SDL does: SDLK_c is SDLK_a + 2
// and gives Key::A + 2. An unlisted keycode gives Key::None.
inline Key FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    for (const NamedKey& n : kKeys)
        if (n.sdl == k) return n.key;
    return Key::None;
}

// The first matching row wins, so row order in kKeys matters where two SDL keys share one Key:
// Key::Return gives SDLK_RETURN, not SDLK_KP_ENTER.
inline SDL_Keycode ToSdl(Key k) {
    const int i = static_cast<int>(k);
    if (k >= Key::A && k <= Key::Z) return SDLK_a + (i - static_cast<int>(Key::A));
    if (k >= Key::Alpha0 && k <= Key::Alpha9) return SDLK_0 + (i - static_cast<int>(Key::Alpha0));
    for (const NamedKey& n : kKeys)
        if (n.key == k) return n.sdl;
    return SDLK_UNKNOWN;
}

}  // namespace eng::sdlmap
