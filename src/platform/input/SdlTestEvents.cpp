/*
 * Feeds hand-made input to SDL along two paths. The Push functions fill a zeroed SDL_Event and
 * queue it directly, so fields left unset read as 0. VirtualController works one level lower: it
 * changes the state of a virtual joystick, and SDL applies that state when it next updates its
 * joysticks.
 */
#include "platform/input/SdlTestEvents.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "platform/input/SdlKeyMap.h"

namespace eng::sdltest {

namespace {
// The two scales follow the uneven range of Sint16: -1 gives -32768 and 1 gives 32767, where 32768
// would not fit. Clamping first keeps larger inputs in range.
Sint16 ToAxis(float v) {
    return static_cast<Sint16>(math::Clamp(v, -1.0f, 1.0f) * (v < 0 ? 32768.0f : 32767.0f));
}
}  // namespace

void PushKey(Key key, bool down, bool repeat) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sdlmap::ToSdl(key);
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

void PushFinger(FingerEvent type, int64_t fingerId, float x, float y) {
    SDL_Event e{};
    e.type = type == FingerEvent::Down   ? SDL_FINGERDOWN
             : type == FingerEvent::Move ? SDL_FINGERMOTION
                                         : SDL_FINGERUP;
    e.tfinger.fingerId = fingerId;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void PushMouseButton(bool down, int x, int y, bool fromTouch) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    // SDL puts this id on the mouse events it makes from touches.
    e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushWheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    // The whole-number field drops the fraction: 0.5 notches gives preciseY 0.5 and y 0.
    e.wheel.y = static_cast<Sint32>(notches);
    SDL_PushEvent(&e);
}

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

VirtualController::VirtualController() {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // With as many axes and buttons as SDL's controller enums have, their values serve directly as
    // indices in the setters below.
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ < 0)
        throw std::runtime_error(std::string("cannot attach a virtual controller: ") + SDL_GetError());
    joystick_ = SDL_JoystickOpen(index_);
    if (!joystick_)
        throw std::runtime_error(std::string("cannot open the virtual controller: ") + SDL_GetError());
}

// Closes the handle before detaching the device it refers to, and releases the subsystem last.
VirtualController::~VirtualController() {
    if (joystick_) SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void VirtualController::SetLeftStick(Vec2 v) {
    auto* j = static_cast<SDL_Joystick*>(joystick_);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, ToAxis(v.x));
    // SDL's stick y grows downwards, hence the sign: v.y = 1 (forward) is sent as -32768.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, ToAxis(-v.y));
}

void VirtualController::SetButton(GamepadButton b, bool held) {
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_),
                                 sdlmap::kButtons[static_cast<size_t>(b)], held ? 1 : 0);
}

}  // namespace eng::sdltest
