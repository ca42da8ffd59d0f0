#pragma once
// The menu and garage camera: circles `target`, turned by a one-finger drag, eased toward the
// dragged angles, zoomed by the scroll wheel, and drifting back to its home view 2.5 s after a
// drag ends. The screens choose what it looks at by setting `target(engine)`, one per engine.
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/input/Keys.h"

class SelectionCamera : public eng::Component {
    // The engine-local slot is keyed by type, so the target gets a type of its own.
    struct TargetSlot {
        eng::Ref<eng::Transform> target;
    };

public:
    static eng::Ref<eng::Transform>& target(eng::Engine& engine) { return engine.Local<TargetSlot>().target; }

    float zoomMultiplier = 8;  // distance per unit of "Mouse ScrollWheel"
    float xSpeed = 120;        // yaw degrees per pixel of drag, times 0.02
    float ySpeed = 120;        // pitch degrees per pixel of drag, times 0.02
    float yMinLimit = -20;     // degrees
    float yMaxLimit = 80;      // degrees
    float distanceMin = 0.5f;
    float distanceMax = 15;

    bool canOrbit = true;  // dragging may turn the view (the drag area reports it)
    float distance = 5;    // from the target
    float x = 0;           // current yaw, degrees
    float y = 0;           // current pitch, degrees
    // Despite the names these are the angles the view eases toward, not speeds.
    float velX = kHomeYaw;
    float velY = kHomePitch;

    static constexpr float kHomeYaw = -25;
    static constexpr float kHomePitch = 10;
    static constexpr float kReturnDelay = 2.5f;  // scaled seconds after a drag ends

    SelectionCamera();

    // Back to the home view.
    void SetValues();
    // Ease toward a given view.
    void SetValues(float xVal, float yVal);
    void MouseOverRectTransform(bool isOver);
    static float ClampAngle(float angle, float min, float max);

    float zoomTarget() const { return newDistance_; }

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    // The touch pass of the late frame: turns the targets or schedules the return home.
    void ReadDrag();

    float newDistance_ = 5;
    bool orbit_ = false;           // exactly one touch on the screen this frame
    bool allowTouchOrbit_ = true;  // orbit input comes from touch; nothing clears it
    eng::Touch touch_;             // the last touch that moved
};
