// Ground check and suspension: what the wheels stand on, how far the suspension is extended, which
// way the ground faces and whether it moves.
#include <algorithm>
#include <cmath>

#include "kart/GroundSurface.h"
#include "kart/Kart.h"
#include "kart/KartWheel.h"
#include "platform/core/Engine.h"

namespace Torvane {

namespace {
const eng::Stage kGroundStage = eng::DeclareStage("kart ground check", eng::stages::kStepComponents);
}  // namespace

using eng::RaycastHit;
using eng::Vec3;
using namespace eng::math;

void Kart::SizeHitBuffers() {
    // Sized once; only a changed maxWheelCastHits resizes them, never a physics step by itself.
    // A cast never needs more hits than a scene has colliders stacked under a wheel; the cap
    // keeps a mistyped setting from asking for gigabytes.
    constexpr int kMostHits = 256;
    const size_t n = static_cast<size_t>(std::clamp(maxWheelCastHits, 0, kMostHits));
    if (wheelHits_.size() != n) {
        wheelHits_.assign(n, RaycastHit{});
        bodyHits_.assign(n, RaycastHit{});
        cornerHits_.assign(n, RaycastHit{});
    }
}

void Kart::GatherGroundRays(int firstWheel, int lastWheel) {
    auto* world = engine().TryService<eng::PhysicsWorld>();
    if (!world) return;
    Vec3 lo(kInfinity), hi(-kInfinity);
    auto add = [&](const Vec3& origin, const Vec3& dir, float length) {
        const Vec3 end = origin + Normalized(dir) * std::max(length, 0.0f);
        lo = glm::min(lo, glm::min(origin, end));
        hi = glm::max(hi, glm::max(origin, end));
    };
    for (int i = firstWheel; i < lastWheel; ++i)
        if (const KartWheel* w = wheels[static_cast<size_t>(i)].get()) {
            const eng::Transform& wt = w->transform();
            add(wt.position(), -wt.up(), w->suspensionDistance);
            add(rotator->TransformPoint(stableWheelPoints[static_cast<size_t>(i)]), -upDir,
                w->suspensionDistance);
        }
    for (const Vec3& p : cornerCastPoints) add(p, -upDir, cornerCastDistance);
    // A little room: a ray that still pokes out of the box is cast the ordinary way.
    constexpr float kRoom = 0.05f;
    world->GatherRays(groundRays_, lo - Vec3(kRoom), hi + Vec3(kRoom), wheelCastMask,
                      eng::QueryTriggers::Ignore);
}

int Kart::Cast(const Vec3& origin, const Vec3& dir, float length, std::vector<RaycastHit>& buffer) const {
    auto* world = engine().TryService<eng::PhysicsWorld>();
    if (!world || buffer.empty()) return 0;
    return world->RaycastAll(groundRays_, origin, dir, length, buffer);
}

// Rule of this game: the wheels stand on the nearest surface a cast meets, not on the first one the
// physics engine happens to report. The report order is the broadphase's, so taking the first hit
// read the grass under a road slab, or the road under a ramp, for some karts and not others.
bool Kart::EvaluateGroundHits(std::span<const RaycastHit> hits, RaycastHit& hit) const {
    hit = RaycastHit{};
    const eng::Transform* own = tr.get();
    bool found = false;
    for (const RaycastHit& h : hits) {
        if (!h.collider) continue;
        if (own && h.collider->transform().IsChildOf(*own)) continue;
        if (found && !(h.distance < hit.distance)) continue;
        hit = h;
        found = true;
    }
    return found;
}

void Kart::CastWheelContact(KartWheel& wheel, ContactCast& cast) {
    eng::Transform& wt = wheel.transform();
    cast.origin = wt.position();
    cast.dir = -wt.up();
    cast.length = wheel.suspensionDistance;
    const int n = Cast(cast.origin, cast.dir, cast.length, wheelHits_);
    RaycastHit& hit = cast.hit;
    cast.accepted = n > 0 && EvaluateGroundHits(std::span(wheelHits_.data(), static_cast<size_t>(n)), hit);
    if (cast.accepted) {
        wheel.grounded = true;
        wheel.localVel = wt.InverseTransformDirection(rb->velocity());
        wheel.SetContactPoint(hit.point);
        wheel.contactNormal = hit.normal;
        wheel.contactTr = hit.transform;
        wheel.contactDistance = hit.distance;
        if (hit.rigidbody)
            wheel.localVel -= wt.InverseTransformDirection(hit.rigidbody->GetPointVelocity(wt.position()));
        wheel.SetSurface(hit.collider->GetComponent<GroundSurface>());
    } else {
        wheel.grounded = false;
        wheel.SetSurface(nullptr);
    }
}

void Kart::CastWheelBody(int index, KartWheel& wheel, bool& firstGroundedBody, int& groundedBodies) {
    const Vec3 origin = rotator->TransformPoint(stableWheelPoints[static_cast<size_t>(index)]);
    const Vec3 dir = -upDir;
    const ContactCast& same = contactCasts_[static_cast<size_t>(index)];
    // Coinciding rays (to rounding) have the same answer.
    constexpr float kSameRay = 1e-5f;
    RaycastHit hit;
    bool accepted;
    if (same.length == wheel.suspensionDistance && SqrMagnitude(same.origin - origin) < kSameRay * kSameRay &&
        SqrMagnitude(same.dir - dir) < kSameRay * kSameRay) {
        accepted = same.accepted;
        hit = same.hit;
    } else {
        const int n = Cast(origin, dir, wheel.suspensionDistance, bodyHits_);
        accepted = n > 0 && EvaluateGroundHits(std::span(bodyHits_.data(), static_cast<size_t>(n)), hit);
    }
    if (!accepted) return;
    grounded = true;
    if (oneWheelCastPerFrame) {
        lastGroundedWheel = curWheelCast;
        maxGroundFriction = wheel.surfaceFriction;
        maxGroundSpeed = wheel.surfaceSpeed;
    } else {
        if (firstGroundedBody) {
            maxGroundFriction = 0;
            maxGroundSpeed = 0;
            firstGroundedBody = false;
        }
        maxGroundFriction = std::max(maxGroundFriction, wheel.surfaceFriction);
        maxGroundSpeed = std::max(maxGroundSpeed, wheel.surfaceSpeed);
    }
    if (hit.rigidbody) {
        groundVel = hit.rigidbody->GetPointVelocity(rotator->position());
        groundAngVel = hit.rigidbody->angularVelocity();
    }
    compression += Clamp01(wheel.suspensionDistance > 0 ? hit.distance / wheel.suspensionDistance : 1.0f);
    rawGroundNormal += hit.normal;
    ++groundedBodies;
}

void Kart::CastCorner(int index) {
    const int n = Cast(cornerCastPoints[static_cast<size_t>(index)], -upDir, cornerCastDistance, cornerHits_);
    RaycastHit hit;
    if (n <= 0 || !EvaluateGroundHits(std::span(cornerHits_.data(), static_cast<size_t>(n)), hit)) return;
    airGrounded = true;
    rawGroundNormal += hit.normal;
    if (oneCornerCastPerFrame) lastGroundedCorner = curCornerCast;
}

void Kart::GroundCheck() {
    if (!HasRig()) return;
    eng::StageTimer timer(engine().profile(), kGroundStage);
    SizeHitBuffers();
    // Reset.
    rawGroundNormal = kZero;
    maxGroundFriction = 1;
    maxGroundSpeed = 1;
    compression = 0;

    // Corner points: front right, front left, rear left, rear right.
    if (cornerCastPoints.size() != 4) cornerCastPoints.assign(4, kZero);
    const float hx = cornerCastSize.x * 0.5f, hz = cornerCastSize.z * 0.5f;
    const Vec3 corners[4] = {{hx, cornerCastSize.y, hz},
                             {-hx, cornerCastSize.y, hz},
                             {-hx, cornerCastSize.y, -hz},
                             {hx, cornerCastSize.y, -hz}};
    for (int k = 0; k < 4; ++k)
        cornerCastPoints[static_cast<size_t>(k)] = rotator->TransformPoint(cornerCastOffset + corners[k]);

    // Clear flags; one-cast modes keep them until the cast that found ground misses.
    if (!oneWheelCastPerFrame || curWheelCast == lastGroundedWheel) grounded = false;
    if (!oneCornerCastPerFrame || curCornerCast == lastGroundedCorner) airGrounded = false;

    const int wheelCount = static_cast<int>(wheels.size());
    if (stableWheelPoints.size() != wheels.size()) stableWheelPoints.resize(wheels.size(), kZero);
    if (curWheelCast < 0 || curWheelCast >= wheelCount) curWheelCast = 0;
    const int first = oneWheelCastPerFrame ? curWheelCast : 0;
    const int last = oneWheelCastPerFrame ? curWheelCast + 1 : wheelCount;

    GatherGroundRays(first, last);

    // Wheel contact casts: the wheels' own contact data.
    if (contactCasts_.size() != wheels.size()) contactCasts_.resize(wheels.size());
    for (ContactCast& c : contactCasts_) c.length = -1;
    for (int i = first; i < last; ++i)
        if (KartWheel* w = wheels[static_cast<size_t>(i)].get())
            CastWheelContact(*w, contactCasts_[static_cast<size_t>(i)]);

    // Body casts from the wheels' rest points decide grounded, compression and the ground factors.
    groundVel = kZero;
    groundAngVel = kZero;
    bool firstGroundedBody = true;
    int groundedBodies = 0;
    for (int i = first; i < last; ++i)
        if (KartWheel* w = wheels[static_cast<size_t>(i)].get())
            CastWheelBody(i, *w, firstGroundedBody, groundedBodies);
    if (oneWheelCastPerFrame) curWheelCast = (curWheelCast + 1) % wheelCount;

    // Moving ground.
    localVel -= rotator->InverseTransformDirection(groundVel);
    if (groundedBodies >= 2) compression = Clamp01(compression / static_cast<float>(groundedBodies));

    // Corner casts sense ground close below an airborne kart.
    if (!grounded) {
        if (oneCornerCastPerFrame) {
            if (curCornerCast < 0 || curCornerCast > 3) curCornerCast = 0;
            CastCorner(curCornerCast);
            curCornerCast = (curCornerCast + 1) % 4;
        } else {
            for (int k = 0; k < 4; ++k) CastCorner(k);
        }
    }

    rawGroundNormal = Normalized(rawGroundNormal);
    if (grounded || airGrounded) {
        // A step without a measurement (possible in the one-cast modes) keeps the last normal
        // rather than blending toward zero.
        if (SqrMagnitude(rawGroundNormal) > 0.5f)
            groundNormal = Slerp(groundNormal, rawGroundNormal, groundNormalSmoothRate * Dt());
    } else {
        groundNormal = upDir;
    }
}

bool Kart::IsWheelSliding() const {
    for (const auto& w : wheels)
        if (w && w->sliding) return true;
    return false;
}

std::shared_ptr<GroundSurfacePreset> Kart::GetWheelSurface(bool onlySliding) const {
    for (const auto& w : wheels)
        if (w && w->grounded && (!onlySliding || w->sliding)) return w->surfaceProps;
    return nullptr;
}

void Kart::ApplySuspension() {
    const float d = Clamp(localVel.y, springDampVelMin, springDampVelMax * (jumpTime == 0 ? 1.0f : 0.0f));
    Accelerate(groundNormal * springForce *
               (1 - compression * Clamp01(compressionSpringFactor) - d * springDampening));
}

void Kart::ApplyGroundStick() {
    // Grows as the suspension extends past groundStickCompression; vanishes on walls and ceilings.
    Accelerate(-groundNormal * groundStickForce * Clamp01(compression - groundStickCompression) *
               Clamp01(Dot(groundNormal, kUp)));
}

}  // namespace Torvane
