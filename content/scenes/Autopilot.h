#pragma once
// Drives the player's kart in place of the on-screen controls (kart-sim race, kart --autopilot):
// a waypoint driver that waits for the countdown, uses its items and fires the missile stock at
// karts ahead. Like the computer drivers it relies on the race's RouteGuide for missed
// waypoints.
#include "control/BasicWaypoint.h"

namespace content {

class Autopilot : public Torvane::BasicWaypointFollower {
public:
    float startDelay = 4;  // the countdown
    int itemsUsed = 0;

protected:
    void OnFrame() override;
};

}  // namespace content
