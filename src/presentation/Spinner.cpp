#include "presentation/Spinner.h"

namespace Torvane {

void Spinner::OnFrame() {
    const float degrees = degreesPerSecond * engine().time().frameTime();
    if (degrees != turnDegrees_) {
        turnDegrees_ = degrees;
        turn_ = eng::math::Euler(eng::Vec3(0, degrees, 0));
    }
    // Transform::Rotate, with the turn kept from the last frame.
    eng::Transform& t = transform();
    if (space == eng::Space::Self) {
        t.SetLocalRotation(t.localRotation() * turn_);
    } else {
        t.SetRotation(turn_ * t.rotation());
    }
}

}  // namespace Torvane
