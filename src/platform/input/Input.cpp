/*
 * Turns the events a backend reports into one steady picture of input per frame. Update clears
 * what lasts a single frame, ages the pointers, then calls the backend's Poll, which calls back
 * into the private sink methods here; the getters read what those left. Held keys, live pointers
 * and controller states carry over between frames, while key edges, pointer events, scroll and
 * axis overrides start empty. touches_ is a copy of pointers_ made last, so readers see it change
 * only in Update.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

namespace {
constexpr float kStickDeadZone = 0.2f;
constexpr float kScrollPerNotch = 0.1f;
constexpr float kMousePixelsPerUnit = 10.0f;

// Cuts without rescaling: 0.19 gives 0, but 0.2 passes through as 0.2.
float DeadZone(float v) {
    return std::fabs(v) < kStickDeadZone ? 0.0f : v;
}
}  // namespace

std::string_view KeyName(Key key) {
    // Indexed by Key's value, so the order must follow the enum; the assert below checks only the
    // number of names.
    static constexpr std::string_view kNames[] = {
        "None",   "A",      "B",         "C",          "D",         "E",          "F",
        "G",      "H",      "I",         "J",          "K",         "L",          "M",
        "N",      "O",      "P",         "Q",          "R",         "S",          "T",
        "U",      "V",      "W",         "X",          "Y",         "Z",          "Alpha0",
        "Alpha1", "Alpha2", "Alpha3",    "Alpha4",     "Alpha5",    "Alpha6",     "Alpha7",
        "Alpha8", "Alpha9", "UpArrow",   "DownArrow",  "LeftArrow", "RightArrow", "Space",
        "Escape", "Return", "LeftShift", "RightShift", "Tab",       "Backspace",  "F11"};
    static_assert(std::size(kNames) == static_cast<size_t>(Key::Count));
    size_t i = static_cast<size_t>(key);
    return i < std::size(kNames) ? kNames[i] : kNames[0];
}

Input::Input(std::unique_ptr<InputBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) throw std::invalid_argument("Input: a backend is required");
}

Input::~Input() = default;

bool Input::anyKeyDown() const {
    return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

const Touch& Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " with " +
                                std::to_string(touchCount()) + " touches");
    return touches_[static_cast<size_t>(index)];
}

const Gamepad& Input::gamepad(int index) const {
    static const Gamepad kNone;
    return index >= 0 && index < kMaxGamepads ? gamepads_[static_cast<size_t>(index)] : kNone;
}

float Input::KeyAxis(Key negA, Key negB, Key posA, Key posB) const {
    float v = 0;
    if (GetKey(negA) || GetKey(negB)) v -= 1;
    if (GetKey(posA) || GetKey(posB)) v += 1;
    return v;
}

float Input::GetAxis(std::string_view name) const {
    // Overrides come first and are returned unclamped, so one also answers for a name that would
    // otherwise throw below.
    for (auto& [n, v] : overrides_)
        if (n == name) return v;
    const Gamepad& pad = gamepads_[0];
    if (name == "Horizontal") {
        float keys = KeyAxis(Key::A, Key::LeftArrow, Key::D, Key::RightArrow);
        // Keys beat the stick, but opposite keys held together sum to 0 and let the stick decide.
        return keys != 0 ? keys : math::Clamp(DeadZone(pad.leftStick.x), -1.0f, 1.0f);
    }
    if (name == "Vertical") {
        float keys = KeyAxis(Key::S, Key::DownArrow, Key::W, Key::UpArrow);
        return keys != 0 ? keys : math::Clamp(DeadZone(pad.leftStick.y), -1.0f, 1.0f);
    }
    if (name == "Mouse ScrollWheel") return scroll_ * kScrollPerNotch;
    if (name == "Mouse X") return (mouse_.x - mousePrev_.x) / kMousePixelsPerUnit;
    if (name == "Mouse Y") return (mouse_.y - mousePrev_.y) / kMousePixelsPerUnit;
    throw std::invalid_argument("Input axis '" + std::string(name) + "' is not set up");
}

void Input::Update(Engine& engine) {
    const uint64_t frame = engine.time().frameCount();
    if (frame == preparedFrame_) return;
    // Set before polling, so an Update called while Poll is running returns at once instead of
    // clearing half-gathered state.
    preparedFrame_ = frame;

    down_.fill(false);
    up_.fill(false);
    events_.clear();
    overrides_.clear();
    scroll_ = 0;
    mousePrev_ = mouse_;

    // Touches that ended last frame are gone; the rest rest until they move.
    std::erase_if(pointers_, [](const Pointer& p) {
        return p.touch.phase == TouchPhase::Ended || p.touch.phase == TouchPhase::Canceled;
    });
    // Runs after the erase, so a delayed end is seen for one whole frame: down and up in frame 1
    // reads Began, frame 2 reads Ended, and frame 3 drops it.
    for (Pointer& p : pointers_) {
        p.touch.deltaPosition = Vec2(0.0f);
        if (p.endPending) {
            p.endPending = false;
            p.touch.phase = p.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        } else {
            p.touch.phase = TouchPhase::Stationary;
        }
    }

    // An interruption from between frames is settled before the poll, so presses reported now
    // survive; one raised during the poll is settled after it and also lets go of keys pressed in
    // that same poll.
    if (releasePending_) ReleaseAll();
    backend_->Poll(engine, *this);
    if (releasePending_) ReleaseAll();

    touches_.clear();
    for (const Pointer& p : pointers_) touches_.push_back(p.touch);
}

// Only changes count: a repeated down or a stray up does nothing. Down and up in one frame leave
// both edges set and the key not held.
void Input::KeyEvent(Key key, bool down) {
    size_t i = Index(key);
    if (key == Key::None || i >= kKeys) return;
    if (down && !held_[i]) {
        held_[i] = true;
        down_[i] = true;
        lastKind_ = InputKind::Keyboard;
    } else if (!down && held_[i]) {
        held_[i] = false;
        up_[i] = true;
    }
}

// Listeners run now but the release waits for Update, so during the call keys and touches still
// read as held.
void Input::Interrupt() {
    releasePending_ = true;
    ++interruptions_;
    interrupted.Invoke();
}

void Input::ReleaseAll() {
    releasePending_ = false;
    for (size_t i = 0; i < kKeys; ++i)
        if (held_[i]) KeyEvent(static_cast<Key>(i), false);
    std::vector<std::pair<int64_t, Vec2>> held;
    // Skips pointers already ended or waiting to end, which must not be cancelled a second time.
    for (const Pointer& p : pointers_)
        if (FindPointer(p.backendId) == &p) held.emplace_back(p.backendId, p.touch.position);
    for (const auto& [id, position] : held) PointerUp(id, position, true);
}

// Finds only a pointer still down, since an id pressed again within the frame has its ended entry
// beside the new one. The result points into pointers_ and is invalid once that grows.
Input::Pointer* Input::FindPointer(int64_t backendId) {
    for (Pointer& p : pointers_)
        if (p.backendId == backendId && p.touch.phase != TouchPhase::Ended &&
            p.touch.phase != TouchPhase::Canceled && !p.endPending)
            return &p;
    return nullptr;
}

// Lowest number not in use; ending touches still count, so a second click in the same frame gets 1
// while the first keeps 0.
int Input::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(pointers_.begin(), pointers_.end(),
                                [&](const Pointer& p) { return p.touch.fingerId == id; });
        if (!used) return id;
    }
}

void Input::PointerDown(int64_t pointerId, Vec2 position) {
    if (FindPointer(pointerId)) return;  // a repeated down for a finger already on the screen
    Pointer p{pointerId, Touch{FreeFingerId(), position, Vec2(0.0f), TouchPhase::Began}};
    pointers_.push_back(p);
    events_.push_back({PointerEvent::Type::Down, p.touch.fingerId, position});
    lastKind_ = InputKind::Pointer;
}

void Input::PointerMove(int64_t pointerId, Vec2 position) {
    Pointer* p = FindPointer(pointerId);
    if (!p) return;
    // Adds up over the frame: moves from 10 to 14 to 20 give 10. Needs the old position, so it
    // comes before the assignment.
    p->touch.deltaPosition += position - p->touch.position;
    p->touch.position = position;
    if (p->touch.phase != TouchPhase::Began) p->touch.phase = TouchPhase::Moved;
    events_.push_back({PointerEvent::Type::Move, p->touch.fingerId, position});
}

void Input::PointerUp(int64_t pointerId, Vec2 position, bool canceled) {
    Pointer* p = FindPointer(pointerId);
    if (!p) return;
    p->touch.deltaPosition += position - p->touch.position;
    p->touch.position = position;
    // A touch that began this frame is still reported as begun; it ends next frame.
    if (p->touch.phase == TouchPhase::Began) {
        p->endPending = true;
        p->canceled = canceled;
    } else {
        p->touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    }
    events_.push_back(
        {canceled ? PointerEvent::Type::Cancel : PointerEvent::Type::Up, p->touch.fingerId, position});
}

void Input::MouseMoved(Vec2 position) {
    mouse_ = position;
    mousePresent_ = true;
}

void Input::Scroll(float notches) {
    scroll_ += notches;
}

void Input::OverrideAxis(std::string_view name, float value) {
    for (auto& [n, v] : overrides_)
        if (n == name) {
            v = value;
            return;
        }
    overrides_.emplace_back(std::string(name), value);
}

namespace {

// A controller is being used when a button goes down, or a trigger or stick passes half way; a
// resting stick's drift does not count.
bool PadTaken(const Gamepad& was, const Gamepad& now) {
    if (!now.connected) return false;
    constexpr float kHalf = 0.5f;
    // Compares with the previous state, so it fires on the crossing: 0.4 to 0.6 counts, 0.6 to 0.9
    // does not.
    auto past = [](float a, float b) { return std::fabs(a) < kHalf && std::fabs(b) >= kHalf; };
    for (size_t i = 0; i < now.buttons.size(); ++i)
        if (now.buttons[i] && !was.buttons[i]) return true;
    return past(was.leftTrigger, now.leftTrigger) || past(was.rightTrigger, now.rightTrigger) ||
           past(was.leftStick.x, now.leftStick.x) || past(was.leftStick.y, now.leftStick.y) ||
           past(was.rightStick.x, now.rightStick.x) || past(was.rightStick.y, now.rightStick.y);
}

}  // namespace

void Input::SetGamepad(int index, const Gamepad& state) {
    if (index < 0 || index >= kMaxGamepads) return;
    Gamepad& pad = gamepads_[static_cast<size_t>(index)];
    // Must compare before the old state is overwritten.
    if (PadTaken(pad, state)) lastKind_ = InputKind::Gamepad;
    pad = state;
}

void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    screen_ = Vec2(static_cast<float>(width), static_cast<float>(height));
    hasScreen_ = true;
}

}  // namespace eng
