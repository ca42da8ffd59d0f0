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

// Throttle, brake and steering towards the next waypoint; backs out when stuck.
class BasicWaypointFollower : public KartInput {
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

protected:
    void OnCreate() override;
    void OnFrame() override;
};

// The drifting variant: aims between the next two waypoints and holds the drift through bends.
class BasicWaypointFollowerDrift : public KartInput {
public:
    eng::Ref<eng::Transform> tr;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<Kart> kart;
    eng::Ref<BasicWaypoint> targetPoint;
    eng::Ref<BasicWaypoint> nextPoint;
    float steerAmount = 10;
    float maxBrake = 0.2f;
    float minAccel = 0.5f;
    bool reversing = false;
    float reverseTime = 0;
    float reverseSpeedLimit = 5;
    float reverseTimeThreshold = 3;
    float reverseDuration = 1;
    float reverseSteer = 1;
    float driftStartThreshold = 1;
    float driftEndThreshold = 0.2f;
    float driftSpeedMultiplier = 0.02f;
    float driftSpeedMultiplierCap = 2;
    float distanceAdvanceFactor = 0.05f;

protected:
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace Torvane
