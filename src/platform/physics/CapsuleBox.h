#pragma once
// Capsule against box in closed form, for boxes too long for Bullet's iterative convex test.
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

#include <memory>

class btCollisionConfiguration;

namespace eng {

// Boxes with a side longer than this meet capsules through the closed-form test; shorter ones keep
// Bullet's own, whose error grows with the box's size but is negligible below it.
constexpr float kLongBoxSide = 40.0f;

struct CapsuleBoxClosest {
    float distance;    // between the surfaces; negative when they overlap
    btVector3 onBox;   // the box's point nearest the capsule (deepest face point when overlapping)
    btVector3 normal;  // from the box towards the capsule
};

// The capsule's segment from a to b (box frame) with its radius, against a box of these half
// extents centred at the origin of that frame.
CapsuleBoxClosest ClosestCapsuleBox(const btVector3& a, const btVector3& b, float radius,
                                    const btVector3& half);

// Creates the closed-form algorithm for capsule-box pairs whose box is long, Bullet's default for
// the rest. `swapped` when the box is the first of the pair.
std::unique_ptr<btCollisionAlgorithmCreateFunc> MakeCapsuleBoxCreateFunc(btCollisionConfiguration& config,
                                                                         bool swapped);

}  // namespace eng
