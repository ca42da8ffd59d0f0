#include "progress/SelectionCamera.h"

#include <sstream>
#include <stdexcept>

#include "platform/input/Input.h"

namespace m = eng::math;

namespace {
// Drag pixels are scaled by this on top of the speeds, as the view's tuning was made with it.
constexpr float kDragScale = 0.02f;

// "x,y" or "x y" from a scene binding; empty means the home view.
bool ParseView(std::string_view arg, float& x, float& y) {
    std::string text(arg);
    for (char& c : text)
        if (c == ',') c = ' ';
    std::istringstream in(text);
    if (!(in >> x >> y)) return false;
    std::string rest;
    return !(in >> rest);
}

bool ParseFlag(std::string_view arg) {
    if (arg == "1" || arg == "true" || arg == "True") return true;
    if (arg == "0" || arg == "false" || arg == "False") return false;
    throw std::invalid_argument("SelectionCamera.MouseOverRectTransform: argument '" + std::string(arg) +
                                "' is not true or false");
}
}  // namespace

SelectionCamera::SelectionCamera() {
    Expose("SetValues", [this](std::string_view arg) {
        if (arg.empty()) {
            SetValues();
            return;
        }
        float vx = 0, vy = 0;
        if (!ParseView(arg, vx, vy))
            throw std::invalid_argument("SelectionCamera.SetValues: argument '" + std::string(arg) +
                                        "' is not two numbers \"yaw,pitch\"");
        SetValues(vx, vy);
    });
    Expose("MouseOverRectTransform",
           [this](std::string_view arg) { MouseOverRectTransform(ParseFlag(arg)); });
}

void SelectionCamera::OnStart() {
    canOrbit = true;
    newDistance_ = distance;
    velX = kHomeYaw;
    velY = kHomePitch;
    allowTouchOrbit_ = true;
}

void SelectionCamera::SetValues() {
    SetValues(kHomeYaw, kHomePitch);
}

void SelectionCamera::SetValues(float xVal, float yVal) {
    velX = xVal;
    velY = yVal;
}

void SelectionCamera::MouseOverRectTransform(bool isOver) {
    canOrbit = isOver;
}

float SelectionCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return m::Clamp(angle, min, max);
}

void SelectionCamera::OnFrame() {
    const eng::Input* input = engine().TryService<eng::Input>();
    // Two fingers are a pinch, not a drag.
    orbit_ = input && input->touchCount() == 1;
}

void SelectionCamera::ReadDrag() {
    const eng::Touch& first = engine().Service<eng::Input>().GetTouch(0);
    if (first.phase == eng::TouchPhase::Moved) {
        touch_ = first;
        velX += touch_.deltaPosition.x * xSpeed * kDragScale;
        velY -= touch_.deltaPosition.y * ySpeed * kDragScale;
    } else if (first.phase == eng::TouchPhase::Ended) {
        // Every ended drag schedules its own return; earlier ones are not cancelled.
        Invoke("SetValues", kReturnDelay);
    }
}

void SelectionCamera::OnLateFrame() {
    eng::Transform* t = target(engine()).get();
    if (!t) return;
    if (canOrbit && orbit_ && allowTouchOrbit_) ReadDrag();

    const float dt = engine().time().frameTime();
    y = m::Lerp(y, velY, dt);
    x = m::Lerp(x, velX, dt);
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    velY = ClampAngle(velY, yMinLimit, yMaxLimit);
    const eng::Quat rotation = m::Euler(y, x, 0);

    // Clamped before the scroll is applied, so for one frame the target may lie a step outside.
    newDistance_ = m::Clamp(newDistance_, distanceMin, distanceMax);
    const eng::Input* input = engine().TryService<eng::Input>();
    const float scroll = input ? input->GetAxis("Mouse ScrollWheel") : 0.0f;
    newDistance_ -= scroll * zoomMultiplier;
    distance = m::Lerp(distance, newDistance_, dt);

    const eng::Vec3 position = rotation * eng::Vec3(0, 0, -distance) + t->position();
    transform().SetRotation(rotation);
    transform().SetPosition(position);
}
