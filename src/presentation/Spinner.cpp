#include "presentation/Spinner.h"

namespace Torvane {

void Spinner::OnFrame() {
    transform().Rotate(eng::Vec3(0, degreesPerSecond * engine().time().frameTime(), 0), eng::Space::World);
}

}  // namespace Torvane
