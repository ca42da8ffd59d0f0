#pragma once
// A perspective camera looking along its transform's +z with +y up. The renderer draws with the
// enabled camera of the lowest depth first; several cameras draw in depth order.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool clearColor = true;  // false: only depth is cleared (an overlay camera)
    float depth = 0;
    // A nudge of the view in the camera's own frame that only drawing sees (a shake): the
    // transform, and whatever reads it, stays where it is.
    Vec3 viewOffset{0.0f};
    float viewRoll = 0;  // degrees about the view axis

    // World to camera space (camera space: x right, y up, z forward).
    Mat4 ViewMatrix() const;
    // Camera space to OpenGL clip space, for a width / height ratio.
    Mat4 ProjectionMatrix(float aspect) const;
    // Pixel (origin bottom-left) of a world point, with z = distance along the view; z < 0 is behind.
    Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;

    // The enabled camera with the lowest depth, or nullptr.
    static Camera* Main(Engine& engine);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
