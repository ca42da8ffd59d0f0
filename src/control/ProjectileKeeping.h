#pragma once
// What keeps a launched projectile in the race: it skims the ground instead of falling onto it or
// flying off a crest, and it ends (with its explosion) when it has flown for too long, fallen
// below the kill height or left the track. The race's tally counts, per kind, the projectiles
// cast, those that hit a kart and those that expired.
#include <map>
#include <string>

#include "control/RaceRoute.h"
#include "control/SpawnedProjectileItem.h"
#include "kart/Layers.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace Torvane {

class ProjectileTally : public eng::Component {
public:
    struct Counts {
        int cast = 0;
        int hit = 0;      // struck a kart
        int expired = 0;  // ended by age, by falling or by leaving the track
    };
    eng::Ref<RaceRoute> route;  // the track projectiles must stay on; none: no track test
    std::map<std::string, Counts> kinds;
};

// Holds a projectile at `height` over the ground below it and just ahead of it. With no ground
// within reach it falls.
class GroundSkimmer : public eng::Component {
public:
    float height = 0.7f;          // above the ground (m)
    float probeAbove = 1.5f;      // the ground probe starts this far above the projectile, for ramps
    float probeDepth = 6;         // and looks this far below it
    float lookAhead = 0.15f;      // seconds of travel ahead at which the ground is also probed
    float climbRate = 10;         // vertical speed per metre off the height, per second
    float maxClimbSpeed = 15;     // m/s
    float fallAcceleration = 20;  // m/s^2 with no ground below
    eng::LayerMask groundMask = layers::kGroundMask;

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;

private:
    eng::Ref<eng::Rigidbody> body_;
    eng::Ref<SpawnedProjectileItem> projectile_;
};

// Ends a projectile that has flown `maxLifeTime` seconds, fallen below the kill height or left the
// track, and counts it in the tally with its hits.
class ProjectileBounds : public eng::Component {
public:
    std::string kind;          // the tally's name for it
    float maxLifeTime = 6;     // seconds
    float trackMargin = 1.5f;  // beyond the route's corridor (past the walls) that ends it (m)
    eng::Ref<ProjectileTally> tally;
    float age = 0;
    bool expired = false;

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;

private:
    void Expire();
    size_t sample_ = 0;
    bool located_ = false;
    bool hit_ = false;
};

}  // namespace Torvane
