#include "control/ProjectileKeeping.h"

#include <cmath>

#include "control/RaceRoute.h"
#include "control/SpawnedProjectileItem.h"

namespace Torvane {

using eng::Vec3;
namespace m = eng::math;

namespace {
// Samples searched either side of the last one: a projectile covers under two metres a step.
constexpr int kFollowWindow = 8;
}  // namespace

void GroundSkimmer::OnCreate() {
    body_ = GetComponent<eng::Rigidbody>();
    projectile_ = GetComponent<SpawnedProjectileItem>();
}

void GroundSkimmer::OnPhysicsStep() {
    eng::Rigidbody* body = body_.get();
    auto* physics = engine().TryService<eng::PhysicsWorld>();
    if (!body || !physics) return;
    const Vec3 p = transform().position();
    Vec3 v = body->velocity();
    // The ground below and the ground a moment ahead: the higher one sets the height, so a
    // ramp is climbed before the projectile reaches it.
    const float reach = probeAbove + probeDepth;
    eng::RaycastHit below, ahead;
    const bool hasBelow = physics->Raycast(p + m::kUp * probeAbove, m::kDown, reach, &below, groundMask);
    const Vec3 lead = Vec3(v.x, 0, v.z) * lookAhead;
    const bool hasAhead =
        physics->Raycast(p + lead + m::kUp * probeAbove, m::kDown, reach, &ahead, groundMask);
    if (!hasBelow && !hasAhead) {
        body->AddForce(Vec3(0, -fallAcceleration, 0), eng::ForceMode::Acceleration);
        return;
    }
    const eng::RaycastHit& ground = !hasBelow || (hasAhead && ahead.point.y > below.point.y) ? ahead : below;
    v.y = m::Clamp((ground.point.y + height - p.y) * climbRate, -maxClimbSpeed, maxClimbSpeed);
    body->SetVelocity(v);
    // Travel along the ground, so the drive neither digs in nor lifts off.
    if (SpawnedProjectileItem* projectile = projectile_.get()) {
        const Vec3 along = m::ProjectOnPlane(projectile->moveDir, (hasBelow ? below : ahead).normal);
        if (m::SqrMagnitude(along) > 1e-6f) projectile->moveDir = m::Normalized(along);
    }
}

void ProjectileBounds::OnCreate() {
    if (ProjectileTally* t = tally.get()) ++t->kinds[kind].cast;
    if (auto* projectile = GetComponent<SpawnedProjectileItem>())
        projectile->kartHitEvent.AddListener([this] {
            if (hit_ || expired) return;
            hit_ = true;
            if (ProjectileTally* t = tally.get()) ++t->kinds[kind].hit;
        });
}

void ProjectileBounds::Expire() {
    if (expired || hit_) return;
    expired = true;
    if (ProjectileTally* t = tally.get()) ++t->kinds[kind].expired;
    engine().Destroy(object());
}

void ProjectileBounds::OnPhysicsStep() {
    if (expired || hit_) return;
    age += engine().time().physicsStep();
    if (age >= maxLifeTime) {
        Expire();
        return;
    }
    ProjectileTally* t = tally.get();
    const RaceRoute* route = t ? t->route.get() : nullptr;
    if (!route || route->samples.empty()) return;
    const Vec3 p = transform().position();
    if (p.y < route->killHeight) {
        Expire();
        return;
    }
    if (!route->hasWalls) return;  // open ground: only age and height end it
    sample_ = located_ ? route->NearestAround(p, sample_, kFollowWindow) : route->Nearest(p);
    located_ = true;
    const RouteOffset o = route->OffsetAt(p, sample_);
    const float edge = route->samples[sample_].roadHalfWidth + route->corridorMargin + trackMargin;
    if (std::fabs(o.lateral) > edge || o.vertical < -4.0f) Expire();
}

}  // namespace Torvane
