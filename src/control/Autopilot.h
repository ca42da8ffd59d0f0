#pragma once
// Drives the player's kart in place of the on-screen controls (kart-sim race, kart --autopilot):
// a waypoint driver that waits for the countdown, uses its boosts at once and fires its missiles
// (from item boxes, then the stock, one kind after another) at karts ahead, one at a time. Like
// the computer drivers it relies on the race's RouteGuide for missed waypoints.
#include <vector>

#include "control/BasicWaypoint.h"
#include "kart/Kart.h"

namespace Torvane {

class Autopilot : public Torvane::BasicWaypointFollower {
public:
    float startDelay = 4;       // the countdown
    float targetRange = 35;     // a kart this close ahead is worth a missile (m)
    float shotInterval = 1.5f;  // seconds between missiles
    int itemsUsed = 0;

protected:
    void OnFrame() override;

private:
    bool TargetAhead();
    std::vector<eng::Ref<Torvane::Kart>> others_;
    bool karts_ = false;
    float sinceShot_ = 0;
    int nextKind_ = 0;
};

}  // namespace Torvane
