/*
 * Moves the object to the main camera's position each late frame, leaving its rotation alone.
 */
#include "presentation/FollowCamera.h"

#include "platform/render/Camera.h"

namespace Torvane {

void FollowCamera::OnLateFrame() {
    if (auto* cam = eng::Camera::Main(engine())) transform().SetPosition(cam->transform().position());
}

}  // namespace Torvane
