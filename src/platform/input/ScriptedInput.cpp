/*
 * Stores each scripted action as a closure over its arguments and replays the closures into the
 * sink when polled, so a script acting between frames looks to the service like a real device.
 */
#include "platform/input/ScriptedInput.h"

#include <string>

namespace eng {

void ScriptedInput::PressKey(Key key) {
    queue_.push_back([key](InputSink& s) { s.KeyEvent(key, true); });
}
void ScriptedInput::ReleaseKey(Key key) {
    queue_.push_back([key](InputSink& s) { s.KeyEvent(key, false); });
}
// Both land in one poll, so the frame sees the down and up edges but not a held key.
void ScriptedInput::TapKey(Key key) {
    PressKey(key);
    ReleaseKey(key);
}
void ScriptedInput::TouchDown(int id, Vec2 p) {
    queue_.push_back([id, p](InputSink& s) { s.PointerDown(id, p); });
}
void ScriptedInput::TouchMove(int id, Vec2 p) {
    queue_.push_back([id, p](InputSink& s) { s.PointerMove(id, p); });
}
void ScriptedInput::TouchUp(int id, Vec2 p) {
    queue_.push_back([id, p](InputSink& s) { s.PointerUp(id, p, false); });
}
void ScriptedInput::TouchCancel(int id, Vec2 p) {
    queue_.push_back([id, p](InputSink& s) { s.PointerUp(id, p, true); });
}
void ScriptedInput::Tap(Vec2 p) {
    // A fresh id per tap keeps two taps queued for one frame apart.
    int id = nextTapId_++;
    TouchDown(id, p);
    TouchUp(id, p);
}
void ScriptedInput::MouseMove(Vec2 p) {
    queue_.push_back([p](InputSink& s) { s.MouseMoved(p); });
}
void ScriptedInput::Scroll(float notches) {
    queue_.push_back([notches](InputSink& s) { s.Scroll(notches); });
}
void ScriptedInput::SetAxis(std::string_view name, float value) {
    // Copies the name, as the caller's view may be gone by the next poll.
    queue_.push_back([n = std::string(name), value](InputSink& s) { s.OverrideAxis(n, value); });
}
void ScriptedInput::SetGamepad(int index, const Gamepad& state) {
    queue_.push_back([index, state](InputSink& s) { s.SetGamepad(index, state); });
}
void ScriptedInput::SetScreenSize(int width, int height) {
    queue_.push_back([width, height](InputSink& s) { s.SetScreenSize(width, height); });
}

void ScriptedInput::Interrupt() {
    queue_.push_back([](InputSink& s) { s.Interrupted(); });
}

void ScriptedInput::Poll(Engine&, InputSink& sink) {
    // Emptied before running, so actions queued by listeners during the replay wait for the next
    // poll and do not disturb this loop.
    auto queued = std::move(queue_);
    queue_.clear();
    for (auto& fn : queued) fn(sink);
}

ScriptedInput& InstallScriptedInput(Engine& engine) {
    auto backend = std::make_unique<ScriptedInput>();
    // Taken before the move; it stays valid while the Input owning the backend lives.
    ScriptedInput& ref = *backend;
    engine.Install(std::make_unique<Input>(std::move(backend)));
    return ref;
}

}  // namespace eng
