#pragma once
// One wheel of a kart: its ground contact data (read by sounds, particles and tire marks) and the
// pose of its visible model.
#include <memory>

#include "kart/GroundSurfacePreset.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace Torvane {

class Kart;
class GroundSurface;

class KartWheel : public eng::Component {
public:
    eng::Ref<eng::Transform> tr;
    eng::Ref<Kart> kartParent;        // the Kart on the root of this wheel's hierarchy
    float suspensionDistance = 1;     // length of the wheel's casts; full extension
    float maxExtension = 1;           // scale (0..1) of the visible wheel's downward travel
    float extendDistance = 0;         // state: visual extension while airborne
    float airExtendRate = 20;         // per second of frame time
    float compressionTiltAmount = 0;  // camber per unit of compression
    float radius = 1;
    float width = 1;                       // tire width, for the tire marks
    float steerAmount = 0;                 // how far the visible wheel follows the visual steering
    bool driven = false;                   // spins in place and slides during a burnout
    eng::Ref<eng::Transform> visualWheel;  // may be absent; its local z axis is the axle
    bool grounded = false;
    float rotationRate = 0;  // degrees per second
    float burnoutRotateSpeed = 1000;
    eng::Vec3 localVel{0.0f};   // kart velocity in the wheel's frame, less a moving ground's
    int flippedSideFactor = 1;  // -1 on the left side
    eng::Vec3 localContactPoint{0.0f};
    eng::Vec3 contactNormal{0.0f};
    float contactDistance = 0;
    eng::Ref<eng::Transform> contactTr;
    std::shared_ptr<GroundSurfacePreset> surfaceProps;
    float surfaceFriction = 1;
    float surfaceSpeed = 1;
    float rotAngle = 0;  // degrees in [0, 360)
    eng::Vec3 steerAngle{0.0f};
    bool sliding = false;

    // The contact point in world space; stored in the wheel's frame so it moves with the wheel.
    eng::Vec3 contactPoint() const;
    void SetContactPoint(const eng::Vec3& worldPoint);
    // `surface` may be null.
    void SetSurface(GroundSurface* surface);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    eng::Transform& Tr() const { return tr ? *tr : transform(); }
};

}  // namespace Torvane
