/*
 * Translates SDL's event queue into sink calls once per frame. Poll first refreshes the window
 * size, which the coordinate conversions depend on, then drains the events, and last reports the
 * screen size and reads the sticks, triggers and buttons of the open controllers directly.
 * Controllers are opened and closed by the device events met on the way, so those reads follow the
 * drain.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <stdexcept>
#include <vector>

#include "platform/input/SdlKeyMap.h"

namespace eng {

namespace {

// The mouse's pointer id; touch ids come from SDL (finger ids, never this value in practice).
constexpr int64_t kMousePointer = -1;

// The two halves differ because Sint16 runs from -32768 to 32767; each end then maps to exactly -1
// or 1.
float Axis(Sint16 v) {
    return v < 0 ? v / 32768.0f : v / 32767.0f;
}

}  // namespace

// A controller's place in `controllers` is its gamepad index, and windowSize is the last usable
// size.
struct SdlInput::Impl {
    std::vector<SDL_GameController*> controllers;
    Vec2 windowSize{1280.0f, 720.0f};

    void Refresh() {
        // The window that has focus gives the pixel frame; without one keep the last size.
        SDL_Window* w = SDL_GetKeyboardFocus();
        if (!w) w = SDL_GetMouseFocus();
        if (w) {
            int x = 0, y = 0;
            SDL_GetWindowSize(w, &x, &y);
            if (x > 0 && y > 0) windowSize = Vec2(static_cast<float>(x), static_cast<float>(y));
        }
    }
    // SDL counts y down from the top; the game counts up from the bottom.
    Vec2 FromWindow(int x, int y) const {
        // In a window 720 high, y 100 from the top becomes 620.
        return Vec2(static_cast<float>(x), windowSize.y - static_cast<float>(y));
    }
    // SDL gives touches as fractions of the window: (0.25, 0.25) in 1280 by 720 becomes (320,
    // 540).
    Vec2 FromTouch(float x, float y) const { return Vec2(x * windowSize.x, (1.0f - y) * windowSize.y); }

    // Joysticks without a controller mapping are skipped, and a failed open leaves the list as it
    // was.
    void Open(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers.push_back(c);
    }
    // Removal shifts later controllers down one gamepad index; an id that was never opened changes
    // nothing.
    void Close(SDL_JoystickID id) {
        for (size_t i = 0; i < controllers.size(); ++i)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllers[i])) == id) {
                SDL_GameControllerClose(controllers[i]);
                controllers.erase(controllers.begin() + static_cast<long>(i));
                return;
            }
    }
    Gamepad Read(SDL_GameController* c) const {
        Gamepad g;
        g.connected = SDL_GameControllerGetAttached(c) == SDL_TRUE;
        // SDL's stick y grows downward, so it is negated to make forward positive.
        g.leftStick = Vec2(Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
                           -Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)));
        g.rightStick = Vec2(Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX)),
                            -Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY)));
        g.leftTrigger = math::Clamp01(Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
        g.rightTrigger = math::Clamp01(Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
        // Entry i fills button i, so kButtons must keep GamepadButton's order and be no longer
        // than it.
        for (size_t i = 0; i < sdlmap::kButtons.size(); ++i)
            g.buttons[i] = SDL_GameControllerGetButton(c, sdlmap::kButtons[i]) != 0;
        return g;
    }
};

SdlInput::SdlInput() : impl_(std::make_unique<Impl>()) {
    // Touches must not turn into mouse clicks, nor mouse clicks into touches: each is a pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        throw std::runtime_error(std::string("SdlInput: cannot start SDL events: ") + SDL_GetError());
}

SdlInput::~SdlInput() {
    // Controllers are closed while their subsystem still runs.
    for (SDL_GameController* c : impl_->controllers) SDL_GameControllerClose(c);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void SdlInput::Poll(Engine& engine, InputSink& sink) {
    Impl& im = *impl_;
    im.Refresh();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                engine.RequestQuit();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is not a new press.
                if (e.key.repeat == 0)
                    sink.KeyEvent(sdlmap::FromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                sink.MouseMoved(im.FromWindow(e.motion.x, e.motion.y));
                // Hovering moves only the mouse position; the mouse acts as a pointer just while
                // its left button is down.
                if (e.motion.state & SDL_BUTTON_LMASK)
                    sink.PointerMove(kMousePointer, im.FromWindow(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    sink.PointerDown(kMousePointer, im.FromWindow(e.button.x, e.button.y));
                } else {
                    sink.PointerUp(kMousePointer, im.FromWindow(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // Flipped scrolling reports reversed signs; undoing that keeps positive away from
                // the user.
                sink.Scroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY
                                                                        : e.wheel.preciseY);
                break;
            case SDL_FINGERDOWN:
                sink.PointerDown(e.tfinger.fingerId, im.FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                sink.PointerMove(e.tfinger.fingerId, im.FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                sink.PointerUp(e.tfinger.fingerId, im.FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // `which` is a device index here but an instance id on removal.
                im.Open(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                im.Close(e.cdevice.which);
                break;
            case SDL_WINDOWEVENT:
                // Done at once, so events after the resize convert with the new size.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) im.Refresh();
#ifndef __EMSCRIPTEN__
                // The page reports its own interruptions (hidden, blurred, portrait), more
                // reliably than SDL's canvas focus.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    sink.Interrupted();
#endif
                break;
            default:
                break;
        }
    }
    sink.SetScreenSize(static_cast<int>(im.windowSize.x), static_cast<int>(im.windowSize.y));
    // Every index is written each frame; those without a controller get a default Gamepad, so an
    // unplugged one reads as disconnected instead of keeping its last state.
    for (int i = 0; i < Input::kMaxGamepads; ++i) {
        Gamepad g;
        if (static_cast<size_t>(i) < im.controllers.size())
            g = im.Read(im.controllers[static_cast<size_t>(i)]);
        sink.SetGamepad(i, g);
    }
}

}  // namespace eng
