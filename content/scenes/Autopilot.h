#pragma once
// Drives the player's kart in place of the on-screen controls (kart-sim race, kart --autopilot):
// a waypoint driver that waits for the countdown, uses its items and fires the missile stock at
// karts ahead.
#include "control/BasicWaypoint.h"

namespace content {

class Autopilot : public Torvane::BasicWaypointFollower {
public:
    float startDelay = 4;     // the countdown
    float giveUpSeconds = 8;  // a waypoint chased this long counts as reached
    int itemsUsed = 0;

protected:
    void OnFrame() override;

private:
    void SkipMissedWaypoint();
    const Torvane::BasicWaypoint* chased_ = nullptr;
    float chaseTime_ = 0;
};

}  // namespace content
