/*
 * Adds up frame time and destroys the object once lifeTime is reached.
 */
#include "presentation/SelfDestruct.h"

namespace Torvane {

void SelfDestruct::OnFrame() {
    age_ += engine().time().frameTime();
    if (age_ >= lifeTime) engine().Destroy(object());
}

}  // namespace Torvane
