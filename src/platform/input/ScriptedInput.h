#pragma once
// An input backend driven by tests and tools: whatever is queued is delivered at the start of the
// next frame, in the order it was queued.
#include <functional>
#include <vector>

#include "platform/input/Input.h"

namespace eng {

class ScriptedInput final : public InputBackend {
public:
    void PressKey(Key key);
    void ReleaseKey(Key key);
    // Down and up inside one frame.
    void TapKey(Key key);
    // Touch ids are the script's own; the service hands out finger ids.
    void TouchDown(int id, Vec2 position);
    void TouchMove(int id, Vec2 position);
    void TouchUp(int id, Vec2 position);
    void TouchCancel(int id, Vec2 position);
    // A finger down and up at one place inside one frame: a click on whatever button is there
    // (e.g. at button.GetComponent<UiRect>()->ScreenRect().center()).
    void Tap(Vec2 position);
    void MouseMove(Vec2 position);
    void Scroll(float notches);
    // Holds for the next frame only.
    void SetAxis(std::string_view name, float value);
    // Stays until changed.
    void SetGamepad(int index, const Gamepad& state);
    void SetScreenSize(int width, int height);
    // The window losing focus, as the desktop backend reports it.
    void Interrupt();

    void Poll(Engine& engine, InputSink& sink) override;

private:
    std::vector<std::function<void(InputSink&)>> queue_;
    int nextTapId_ = 1 << 20;  // clear of ids a script picks by hand
};

// Installs an input service with a scripted backend and returns the backend.
ScriptedInput& InstallScriptedInput(Engine& engine);

}  // namespace eng
