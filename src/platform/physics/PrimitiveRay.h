#pragma once
// Exact ray tests against boxes, spheres and capsules. Bullet's convex cast finds these hits by
// iteration, with an error that grows with the shape's size (centimetres on a few hundred metres,
// and no hit at all on a box of a few kilometres); a level's floor may be one huge box, so every
// primitive is solved in closed form instead, in double precision in the shape's own frame.
#include <btBulletCollisionCommon.h>

namespace eng {

// Where the segment from -> to (world space) first enters `shape` posed at `pose`: the fraction
// along the segment and the outward surface normal in world space. A segment that starts inside
// the shape does not hit it. False also for shapes that are not boxes, spheres or capsules; see
// IsPrimitive.
bool RayPrimitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                  const btVector3& to, btScalar& fraction, btVector3& normal);

bool IsPrimitive(const btCollisionShape& shape);

}  // namespace eng
