#pragma once
// The race camera: follows a kart from behind and above, leans away from the kart's motion,
// swings round while the look-back button is held and pulls in when scenery comes between.
// Moves in physics steps, in step with the kart's body.
//
// Two helper objects of its own: a smoother that trails the kart's rotator, and a rotator child of
// the smoother that marks where the camera would stand with nothing in the way.
#include "kart/Layers.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace Torvane {

class Kart;

class KartCamera : public eng::Component {
public:
    eng::Ref<eng::Camera> cam;            // on this object; only its near clip distance is read
    eng::Ref<Kart> targetKart;            // the player's kart at creation
    eng::Ref<eng::Rigidbody> targetBody;  // the kart's body; nothing moves while it is missing
    eng::Vec3 targetPos{0.0f};            // computed in the last step
    eng::Quat targetRot{1, 0, 0, 0};
    float targetFov = 0;                            // unused
    float distance = 2;                             // behind the kart, recomputed each step (m)
    float initialDist = 6;                          // m
    float height = 0;                               // above the kart, recomputed each step (m)
    float initialHeight = 2;                        // m
    float maxVelDist = 1;                           // bound of each speed-driven offset (m)
    eng::Ref<eng::Transform> tempRot;               // "Kart Camera Rotator"
    eng::Ref<eng::Transform> smoothObj;             // "Kart Camera Smoother"
    eng::Vec3 localDir{0, 0, -1};                   // kart to camera, in the smoother's frame
    eng::Vec3 highPoint{0.0f};                      // unobstructed point above the kart
    eng::LayerMask castMask = layers::kGroundMask;  // layers that block the view
    float castDist = 0;                             // pull-in: 0 none, 1 all the way to the high point
    eng::Vec3 smoothVel{0.0f};                      // the kart's local velocity, smoothed
    float smoothRate = 10;                          // per second
    float inputDeadZone = 0.1f;                     // of the orbit input

    // Follows `kart` (none: stops moving and keeps the helper objects).
    void Initialize(Kart* kart);

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

private:
    float OrbitAngle() const;
    // Linecast against castMask, ignoring triggers; false without a physics world.
    bool Blocked(const eng::Vec3& from, const eng::Vec3& to, eng::RaycastHit& hit) const;
};

}  // namespace Torvane
