#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"
#include "platform/render/ComponentRegistry.h"

namespace eng {

Mat4 Camera::ViewMatrix() const {
    // Rigid inverse of the camera pose as it is drawn (between the last two physics steps);
    // scale on a camera is ignored.
    const Mat4 pose = transform().drawMatrix();
    const Quat turn = glm::normalize(glm::quat_cast(Mat3(pose)));
    const Vec3 at = Vec3(pose[3]) + turn * viewOffset;
    const Quat r = viewRoll == 0 ? turn : turn * glm::angleAxis(viewRoll * math::kDeg2Rad, Vec3(0, 0, 1));
    Mat4 inv = glm::mat4_cast(glm::conjugate(r));
    return glm::translate(inv, -at);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Camera space is left-handed like the world (+z into the screen), which is what the
    // left-handed projection expects: no mirroring.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspectiveLH_NO(math::Clamp(fieldOfView, 1.0f, 179.0f) * math::kDeg2Rad,
                                 std::max(aspect, 1e-4f), n, f);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
    Vec4 v = ViewMatrix() * Vec4(world, 1.0f);
    Vec4 c = ProjectionMatrix(screenSize.x / screenSize.y) * v;
    if (std::fabs(c.w) < 1e-8f) return Vec3(0.0f, 0.0f, v.z);
    Vec2 ndc(c.x / c.w, c.y / c.w);
    return Vec3((ndc * 0.5f + 0.5f) * screenSize, v.z);
}

Camera* Camera::Main(Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : ComponentRegistry<Camera>::Of(engine).items())
        if (!best || c->depth < best->depth) best = c;
    return best;
}

void Camera::OnEnable() {
    ComponentRegistry<Camera>::Of(engine()).Add(this);
}
void Camera::OnDisable() {
    ComponentRegistry<Camera>::Of(engine()).Remove(this);
}

}  // namespace eng
