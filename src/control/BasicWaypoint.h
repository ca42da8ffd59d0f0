#pragma once
// Waypoint routes for the computer drivers, and the two drivers that follow them.
#include "control/KartInput.h"
#include "platform/physics/Physics.h"

namespace Torvane {

class BasicWaypoint : public eng::Component {
public:
    eng::Ref<BasicWaypoint> nextPoint;  // none ends the route; a loop links back to the first
    float radius = 1;                   // reached within this distance
};

// What both waypoint drivers have: the target, the steering and braking they drive with, and
// backing out when stuck (below reverseSpeedLimit for reverseTimeThreshold seconds, they reverse
// for reverseDuration). Not a component of its own: scenes add one of the two drivers.
class WaypointDriver : public KartInput {
public:
    eng::Ref<eng::Transform> tr;
    eng::Ref<BasicWaypoint> targetPoint;
    float steerAmount = 10;
    float maxBrake = 0.2f;
    float minAccel = 0.5f;
    bool reversing = false;
    float reverseTime = 0;
    float reverseSpeedLimit = 5;
    float reverseTimeThreshold = 3;
    float reverseDuration = 1;
    float reverseSteer = 1;

    // Drives on toward `next` from here (the kart was put back on its route), out of any reversing.
    virtual void Retarget(BasicWaypoint& next);

protected:
    // How far ahead (forward) and to the right of the kart's heading `point` lies, as shares of
    // the way to it.
    struct Aim {
        float forward = 0, right = 0;
    };
    Aim AimAt(const eng::Transform& rotator, const eng::Vec3& point) const;
    // The reverse logic and this frame's throttle, brake and steering toward `aim`.
    void DriveTowards(const Kart& kart, const Aim& aim, float dt);
};

// Throttle, brake and steering towards the next waypoint; backs out when stuck.
class BasicWaypointFollower : public WaypointDriver {
protected:
    void OnCreate() override;
    void OnFrame() override;
};

// The drifting variant: aims between the next two waypoints and holds the drift through bends.
class BasicWaypointFollowerDrift : public WaypointDriver {
public:
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<Kart> kart;
    eng::Ref<BasicWaypoint> nextPoint;
    float driftStartThreshold = 1;
    float driftEndThreshold = 0.2f;
    float driftSpeedMultiplier = 0.02f;
    float driftSpeedMultiplierCap = 2;
    float distanceAdvanceFactor = 0.05f;

    // Also aims past `next` and drops the drift.
    void Retarget(BasicWaypoint& next) override;

protected:
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace Torvane
