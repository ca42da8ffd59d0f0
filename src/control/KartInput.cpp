#include "control/KartInput.h"

#include <cmath>

#include "control/DrivingAssists.h"
#include "control/InputManager.h"
#include "control/ItemCaster.h"
#include "control/RaceLink.h"
#include "kart/Kart.h"
#include "platform/physics/Physics.h"

namespace Torvane {

void KartInput::OnCreate() {
    theKart = GetComponent<Kart>();
    caster = GetComponent<ItemCaster>();
}

void KartInput::PressItem() {
    if (ItemCaster* c = caster.get()) c->Cast();
}

void KartInput::OnFrame() {
    Kart* k = theKart.get();
    if (!k) return;
    k->SetAccel(targetAccel);
    k->SetBrake(targetBrake);
    k->SetSteer(targetSteer);
    k->SetDrift(drifting);
    k->SetBoost(boosting);
}

float KartInputPlayer::SteerWithAssist(const DrivingAssists& assists, float steer, float speed) const {
    constexpr float kMinSpeed = 3;   // m/s: slower, the player is manoeuvring on purpose
    constexpr float kReach = 5;      // m ahead to either side
    constexpr float kSpread = 0.6f;  // radians off the nose (about 35 degrees)
    constexpr float kWallUp = 0.6f;  // a hit facing up more than this is ground, not a wall
    const eng::PhysicsWorld* physics = engine().TryService<eng::PhysicsWorld>();
    if (!assists.steeringAssist || !physics || speed < kMinSpeed) return steer;
    const eng::Transform& t = transform();
    const eng::Vec3 from = t.position() + eng::Vec3(0, 0.5f, 0);
    auto gap = [&](float side) {
        const eng::Vec3 dir =
            glm::normalize(t.forward() * std::cos(kSpread) + t.right() * (side * std::sin(kSpread)));
        eng::RaycastHit hit;
        // Static walls only: other karts have bodies, and steering round them is the player's.
        if (!physics->Raycast(from, dir, kReach, &hit) || hit.rigidbody || std::fabs(hit.normal.y) > kWallUp)
            return -1.0f;
        return hit.distance;
    };
    return assists.AssistSteer(steer, gap(-1), gap(1), kReach);
}

void KartInputPlayer::OnFrame() {
    const ControlState& controls = InputManager::controls(engine());
    // Held back while the countdown hides the on-screen controls: a key (or a script) held from
    // the first frame starts when a finger first could, not earlier.
    const RaceLink* race = RaceLink::instance(engine()).get();
    const bool live = !race || race->controlsLive;
    const DrivingAssists& assists = DrivingAssists::Current(engine());
    float accel = controls.accelInput;
    // Auto-accelerate: the throttle is held unless the brake is (which then brakes and reverses).
    if (assists.autoAccelerate) accel = controls.brakeInput > 0 ? 0.0f : 1.0f;
    const Kart* kart = theKart.get();
    const float speed = kart && kart->rb ? glm::dot(kart->rb->velocity(), kart->transform().forward()) : 0.0f;
    targetAccel = live ? accel : 0;
    targetBrake = live ? controls.brakeInput : 0;
    targetSteer = live ? SteerWithAssist(assists, controls.steerInput, speed) : 0;
    drifting = live && (controls.driftButton || assists.EasyDrift(controls.steerInput, speed, drifting));
    boosting = live && controls.boostButton;
    // Held down, this asks every frame; the caster's interval and ammo decide what happens.
    // Nothing is cast while the game is frozen.
    if (live && controls.itemButtonDown && engine().time().timeScale() > 0) PressItem();
    KartInput::OnFrame();
}

}  // namespace Torvane
