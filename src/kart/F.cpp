/*
 * Picks the strongest of several signed values and classifies components by their own object and
 * its ancestors.
 */
#include "kart/F.h"

#include <cmath>

#include "kart/Kart.h"
#include "kart/Projectile.h"
#include "kart/Wall.h"

namespace Torvane {

float F::MaxAbs(std::span<const float> nums) {
    float best = 0;
    // With 2, -3, 3 the result is -3.
    for (float n : nums)
        if (std::fabs(n) > std::fabs(best)) best = n;
    return best;
}

bool F::IsKart(const eng::Component& c) {
    return Is<Kart>(c);
}
bool F::IsSpawnedProjectileItem(const eng::Component& c) {
    return Is<Projectile>(c);
}
bool F::IsWall(const eng::Component& c) {
    return Is<Wall>(c);
}

}  // namespace Torvane
