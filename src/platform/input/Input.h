#pragma once
// The input service: keys (held, down and up this frame), touches (the mouse counts as one
// finger), named axes and game controllers. A backend feeds raw events; the service turns them
// into this frame's state at the start of the frame (step 1, before the UI reacts).
//
// Axes: "Horizontal" and "Vertical" (A/D or arrows, W/S or arrows, left stick; -1..1),
// "Mouse ScrollWheel" (0.1 per wheel notch this frame, positive away from the user),
// "Mouse X" / "Mouse Y" (mouse movement this frame in pixels / 10).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/input/Keys.h"

namespace eng {

// What a backend may report; everything applies to the frame being prepared.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void KeyEvent(Key key, bool down) = 0;
    // A pointer is a finger or the left mouse button; `pointerId` is the backend's own id.
    virtual void PointerDown(int64_t pointerId, Vec2 position) = 0;
    virtual void PointerMove(int64_t pointerId, Vec2 position) = 0;
    virtual void PointerUp(int64_t pointerId, Vec2 position, bool canceled = false) = 0;
    virtual void MouseMoved(Vec2 position) = 0;
    virtual void Scroll(float notches) = 0;
    // Replaces the value an axis would have from keys and sticks, for this frame only.
    virtual void OverrideAxis(std::string_view name, float value) = 0;
    virtual void SetGamepad(int index, const Gamepad& state) = 0;
    virtual void SetScreenSize(int width, int height) = 0;
    // The player's attention went elsewhere (the window lost focus or was minimised).
    virtual void Interrupted() = 0;
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Called once per frame at its start; reports what happened since the last call.
    virtual void Poll(Engine& engine, InputSink& sink) = 0;
};

// A pointer going down, moving or lifting, in the order it happened this frame (the UI uses it
// so that a press and release inside one frame is still a click).
struct PointerEvent {
    enum class Type : uint8_t { Down, Move, Up, Cancel };
    Type type;
    int fingerId;
    Vec2 position;
};

// The kind of the most recent deliberate input: a key going down, a pointer (finger or mouse
// button) going down, or a game controller's button, trigger or stick moved past half way.
enum class InputKind : uint8_t { None, Keyboard, Pointer, Gamepad };

class Input final : public System, private InputSink {
public:
    static constexpr int kMaxGamepads = 4;

    explicit Input(std::unique_ptr<InputBackend> backend);
    ~Input() override;

    bool GetKey(Key key) const { return held_[Index(key)]; }
    bool GetKeyDown(Key key) const { return down_[Index(key)]; }
    bool GetKeyUp(Key key) const { return up_[Index(key)]; }
    bool anyKeyDown() const;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Throws std::out_of_range for a bad index.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    const std::vector<PointerEvent>& pointerEvents() const { return events_; }

    // Throws std::invalid_argument naming the axis when it is not one of the axes above.
    float GetAxis(std::string_view name) const;

    Vec2 mousePosition() const { return mouse_; }
    // True once the backend has reported the mouse (desktop); phones have none.
    bool mousePresent() const { return mousePresent_; }
    const Gamepad& gamepad(int index = 0) const;
    Vec2 screenSize() const { return screen_; }
    // True once the backend has reported a real screen (a window).
    bool hasScreen() const { return hasScreen_; }

    InputBackend& backend() { return *backend_; }
    // Kept across scenes: the menus' last input carries into the race.
    InputKind lastInputKind() const { return lastKind_; }

    // The player's attention went elsewhere: the window lost focus or was minimised, the page
    // was hidden, lost focus or turned to portrait. Every held key and touch is let go at the
    // next frame (the fingers' lifts may never arrive), and `interrupted` is told at once, so
    // that a race pauses before any more of its time passes.
    void Interrupt();
    Event<> interrupted;
    int interruptions() const { return interruptions_; }

    // Prepares this frame's state once per frame; later calls in the same frame do nothing.
    void Update(Engine& engine);
    void BeginFrame(Engine& engine) override { Update(engine); }

private:
    struct Pointer {
        int64_t backendId;
        Touch touch;
        bool endPending = false;  // lifted in the frame it began: ends next frame
        bool canceled = false;
    };
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    void KeyEvent(Key key, bool down) override;
    void PointerDown(int64_t pointerId, Vec2 position) override;
    void PointerMove(int64_t pointerId, Vec2 position) override;
    void PointerUp(int64_t pointerId, Vec2 position, bool canceled) override;
    void MouseMoved(Vec2 position) override;
    void Scroll(float notches) override;
    void OverrideAxis(std::string_view name, float value) override;
    void SetGamepad(int index, const Gamepad& state) override;
    void SetScreenSize(int width, int height) override;
    void Interrupted() override { Interrupt(); }
    void ReleaseAll();
    Pointer* FindPointer(int64_t backendId);
    int FreeFingerId() const;
    float KeyAxis(Key negA, Key negB, Key posA, Key posB) const;

    std::unique_ptr<InputBackend> backend_;
    uint64_t preparedFrame_ = ~0ull;
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::vector<Pointer> pointers_;
    std::vector<Touch> touches_;
    std::vector<PointerEvent> events_;
    std::vector<std::pair<std::string, float>> overrides_;
    std::array<Gamepad, kMaxGamepads> gamepads_{};
    Vec2 mouse_{0.0f}, mousePrev_{0.0f};
    float scroll_ = 0;
    Vec2 screen_{1280.0f, 720.0f};
    bool hasScreen_ = false;
    bool mousePresent_ = false;
    InputKind lastKind_ = InputKind::None;
    bool releasePending_ = false;
    int interruptions_ = 0;
};

}  // namespace eng
