/*
 * Holds one wheel's ground contact and surface data and poses its visible model from them each
 * frame. OnCreate finds the Kart on the hierarchy root and fixes which side the wheel is on. The
 * contact and surface setters supply data that OnFrame combines with the Kart's state, first into
 * roll, steering and extension, then into the model's pose and the sliding flag.
 */
#include "kart/KartWheel.h"

#include <cmath>

#include "kart/GroundSurface.h"
#include "kart/Kart.h"
#include "platform/core/Engine.h"

namespace Torvane {

using eng::Vec3;
using namespace eng::math;

namespace {
// Left wheels sit at negative local x; a small margin keeps centred wheels on the right side.
constexpr float kLeftSideX = -0.01f;
}  // namespace

void KartWheel::OnCreate() {
    tr = &transform();
    kartParent = transform().root().GetComponent<Kart>();
    // Local x of -0.5 gives -1; a centred wheel at 0 gives 1.
    flippedSideFactor = transform().localPosition().x <= kLeftSideX ? -1 : 1;
}

Vec3 KartWheel::contactPoint() const {
    return Tr().TransformPoint(localContactPoint);
}

void KartWheel::SetContactPoint(const Vec3& worldPoint) {
    localContactPoint = Tr().InverseTransformPoint(worldPoint);
}

void KartWheel::SetSurface(GroundSurface* surface) {
    // With no surface, the factors return to a neutral 1 so the last ground's grip and speed do
    // not linger.
    if (!surface) {
        surfaceProps = nullptr;
        surfaceFriction = 1;
        surfaceSpeed = 1;
        return;
    }
    const Vec3 position = Tr().position();
    // A terrain can hold several surfaces, so the dominant one under the wheel is picked first and
    // its factors are asked for by that preset.
    if (auto* terrain = dynamic_cast<TerrainSurface*>(surface)) {
        surfaceProps = terrain->GetDominantGroundSurfaceAtPoint(position);
        surfaceFriction = terrain->GetFriction(surfaceProps);
        surfaceSpeed = terrain->GetSpeed(surfaceProps);
        return;
    }
    surfaceProps = surface->props;
    surfaceFriction = surface->GetFriction(position);
    surfaceSpeed = surface->GetSpeed(position);
}

void KartWheel::OnFrame() {
    Kart* kart = kartParent.get();
    if (!kart) return;
    eng::Transform& t = Tr();
    const float frameTime = engine().time().frameTime();
    const float side = static_cast<float>(flippedSideFactor);

    if (kart->burnout) {
        rotationRate = driven ? burnoutRotateSpeed * side : 0.0f;
    } else {
        // Reduces to 50 * speed / radius: speed 10 with radius 0.5 gives 1000, negated on the left
        // side.
        rotationRate = localVel.z / (2 * radius * kPi) * 100 * kPi * side;
    }
    // The second `side` cancels the one in rotationRate, so both sides roll alike: 1000 over 0.02
    // s takes 0 to 340.
    rotAngle = Repeat(rotAngle - rotationRate * frameTime * side, 360.0f);
    // Rounding in Repeat can yield exactly 360, which would break the half-open range.
    if (rotAngle >= 360.0f) rotAngle = 0;
    // An offset along forward, not an angle: added to the axle below, it swings the axle round.
    steerAngle = t.forward() * kart->visualSteer * side * -steerAmount;
    extendDistance =
        grounded ? contactDistance : Lerp(extendDistance, suspensionDistance, airExtendRate * frameTime);
    const Vec3 p = grounded ? contactPoint() : t.TransformPoint(Vec3(0, -extendDistance, 0));

    if (eng::Transform* vis = visualWheel.get()) {
        // 0 is fully compressed and 1 fully extended; a zero suspension length would divide by
        // zero, so it counts as extended.
        const float ratio =
            suspensionDistance > 0 ? Clamp01(Distance(t.position(), p) / suspensionDistance) : 1.0f;
        // The hub sits one radius above the contact: ratio 0.8, suspension 1 and radius 0.3 lower
        // it by 0.5.
        vis->SetLocalPosition(kDown * Clamp(ratio * suspensionDistance - radius, 0.0f, suspensionDistance) *
                              Clamp01(maxExtension));
        const Vec3 axle = t.right() * side + t.up() * (0.5f - ratio) * compressionTiltAmount + steerAngle;
        const float r = rotAngle * kDeg2Rad;
        const Vec3 rollDir = t.TransformDirection(Vec3(0, std::sin(r), std::cos(r)));
        vis->SetRotation(LookRotation(axle, rollDir));
    }

    // An alwaysSlide surface counts only from autoStopSpeed up, so a wheel at rest on it is not
    // sliding.
    sliding = grounded &&
              ((kart->drifting && kart->driftDir != 0) || (driven && kart->burnout) || kart->spinningOut ||
               (surfaceProps && surfaceProps->alwaysSlide && Magnitude(localVel) >= kart->autoStopSpeed));
}

}  // namespace Torvane
