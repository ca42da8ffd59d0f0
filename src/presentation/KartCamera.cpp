#include "presentation/KartCamera.h"

#include <cmath>

#include "control/InputManager.h"
#include "control/RaceLink.h"
#include "kart/Kart.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"

namespace Torvane {

using eng::Vec3;
using namespace eng::math;

namespace {
// Per physics step, whatever the step length: the orbit swing is a feel value, not a rate.
constexpr float kOrbitBlend = 0.1f;
// Velocity in m/s to offset in m.
constexpr float kVelocityOffset = 0.1f;

// A kart without a rotator is followed by its own transform.
eng::Transform& RotatorOf(Kart& kart) {
    return kart.rotator ? *kart.rotator : kart.transform();
}
}  // namespace

void KartCamera::OnCreate() {
    cam = GetComponent<eng::Camera>();
    // The camera moves in physics steps, so frames without a step would read as standing still.
    if (auto* listener = GetComponent<eng::AudioListener>()) listener->updateVelocityInPhysicsStep = true;
    // Without a race controller (tests, tools) the scene-set kart stays.
    if (RaceLink* race = RaceLink::instance(engine()).get())
        if (eng::SceneObject* player = race->player.get()) targetKart = player->GetComponent<Kart>();
    Initialize(targetKart.get());
}

void KartCamera::Initialize(Kart* kart) {
    targetKart = kart;
    if (!kart) return;
    eng::Transform& rotator = RotatorOf(*kart);
    if (!smoothObj) smoothObj = &engine().CreateObject("Kart Camera Smoother").transform();
    smoothObj->SetPositionAndRotation(rotator.position(), rotator.rotation());
    if (!tempRot) {
        eng::Transform& t = engine().CreateObject("Kart Camera Rotator").transform();
        t.SetParent(smoothObj.get(), false);
        t.SetLocalPosition(kZero);
        t.SetLocalRotation(kIdentity);
        tempRot = &t;
    }
    targetBody = kart->GetComponent<eng::Rigidbody>();
}

float KartCamera::OrbitAngle() const {
    const eng::Vec2 v = InputManager::controls(engine()).camRotInput;
    if (glm::length(v) < inputDeadZone) return 0;
    const eng::Vec2 n = Normalized(v);
    return std::atan2(n.x, n.y);  // 0 along +y, positive towards +x
}

bool KartCamera::Blocked(const Vec3& from, const Vec3& to, eng::RaycastHit& hit) const {
    const auto* world = engine().TryService<eng::PhysicsWorld>();
    return world && world->Linecast(from, to, &hit, castMask, eng::QueryTriggers::Ignore);
}

void KartCamera::OnPhysicsStep() {
    eng::Camera* camera = cam.get();
    Kart* kart = targetKart.get();
    eng::Transform* smoother = smoothObj.get();
    eng::Transform* aim = tempRot.get();
    if (!camera || !kart || !targetBody || !smoother || !aim) return;
    eng::Transform& rotator = RotatorOf(*kart);
    const float s = Clamp01(smoothRate * engine().time().physicsStep());

    // Lean away from the motion: back at speed, down when rising, sideways when sliding.
    smoothVel = Lerp(smoothVel, kart->localVel, s);
    distance =
        initialDist + std::min(maxVelDist, kVelocityOffset * Magnitude(Vec3(smoothVel.x, 0, smoothVel.z)));
    height = initialHeight - Clamp(kVelocityOffset * smoothVel.y, -maxVelDist, maxVelDist);
    smoother->SetPosition(rotator.position() -
                          rotator.right() * Clamp(kVelocityOffset * smoothVel.x, -maxVelDist, maxVelDist));
    smoother->SetRotation(Blend(smoother->rotation(), rotator.rotation(), s));

    // Look-back swings the camera in front at once; the orbit input swings it round gradually.
    float g = 1;
    if (InputManager::controls(engine()).lookBackButton) {
        localDir = kBack;
        g = -1;
    } else {
        const float angle = OrbitAngle();
        localDir = Slerp(localDir, Vec3(-std::sin(angle), 0, -std::cos(angle)), kOrbitBlend);
    }
    aim->SetLocalPosition(Vec3(localDir.x, 0, g * localDir.z) * distance + Vec3(0, height, 0));
    aim->SetRotation(LookRotation(smoother->TransformDirection(-localDir), kUp));

    // The high point comes down under a ceiling, kept the near clip distance off it.
    const Vec3 base = smoother->position();
    const Vec3 h0 = smoother->TransformPoint(Vec3(0, height, 0));
    eng::RaycastHit hit;
    if (Blocked(base, h0, hit)) {
        highPoint = hit.point + Normalized(base - h0) * camera->nearClipPlane;
    } else {
        highPoint = h0;
    }

    // Scenery between the high point and the camera's place pulls the camera in to the hit point.
    const Vec3 p = aim->position();
    if (Blocked(highPoint, p, hit)) {
        castDist = 1 - hit.distance / Distance(highPoint, p);
    } else {
        castDist = Lerp(castDist, 0.0f, s);
    }

    targetPos = p + (highPoint - p) * castDist;
    targetRot = LookRotation(g * aim->forward(), aim->up());
    transform().SetPositionAndRotation(targetPos, targetRot);
}

void KartCamera::OnDestroy() {
    if (eng::Transform* t = tempRot.get()) engine().Destroy(t->object());
    if (eng::Transform* t = smoothObj.get()) engine().Destroy(t->object());
}

}  // namespace Torvane
