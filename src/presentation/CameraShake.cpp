/*
 * Turns the followed kart's spin-outs and bumps into a decaying offset and roll of the drawn view.
 * Events raise strength through Kick; OnFrame keeps the listeners on the current target, fades
 * strength, then writes the view or, at zero, puts it back to rest.
 */
#include "presentation/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "kart/Kart.h"
#include "presentation/KartCamera.h"

namespace Torvane {

namespace m = eng::math;

void CameraShake::OnCreate() {
    if (!cam) cam = GetComponent<eng::Camera>();
    if (!follow) follow = GetComponent<KartCamera>();
}

void CameraShake::Kick(float amount) {
    if (!enabled) return;
    strength = std::max(strength, m::Clamp01(amount));
}

void CameraShake::Watch(Kart* kart) {
    // The ids belong to the old kart, so its listeners go before the new ids overwrite them.
    if (Kart* old = watched_.get()) {
        old->spinOutEvent.RemoveListener(spinListener_);
        old->collisionEvent.RemoveListener(bumpListener_);
    }
    watched_ = kart;
    if (!kart) return;
    spinListener_ = kart->spinOutEvent.AddListener(*this, [this] { Kick(1); });
    bumpListener_ = kart->collisionEvent.AddListener(*this, [this](eng::Vec3, eng::Vec3 velocity) {
        // With the defaults, 10 m/s gives (10 - 4) / 12 = 0.5 and a kick of 0.3. The 0.01 floor
        // keeps equal limits from dividing by zero.
        const float hard = (m::Magnitude(velocity) - bumpFrom) / std::max(bumpFull - bumpFrom, 0.01f);
        if (hard > 0) Kick(bumpShare * m::Clamp01(hard));
    });
}

void CameraShake::Rest() {
    if (eng::Camera* c = cam.get()) {
        c->viewOffset = eng::Vec3(0.0f);
        c->viewRoll = 0;
    }
}

void CameraShake::OnDisable() {
    strength = 0;
    // Otherwise the last offset and roll would stay on the camera.
    Rest();
}

void CameraShake::OnFrame() {
    Kart* target = follow ? follow->targetKart.get() : nullptr;
    if (target != watched_.get()) Watch(target);
    const float dt = engine().time().frameTime();
    // Fades by a share of itself, and a little more so that it ends rather than lingers.
    strength = std::max(0.0f, strength * std::exp(-fadeRate * dt) - 0.05f * dt);
    if (!enabled) strength = 0;
    if (strength <= 0) {
        Rest();
        return;
    }
    eng::Camera* c = cam.get();
    if (!c) return;
    // Sines at unrelated rates read as a jolt rather than a sway; squared, the tail is soft.
    clock_ += dt;
    // Half strength moves the view a quarter as far: at most 0.03 m of the default 0.12 on each
    // axis.
    const float s = strength * strength;
    c->viewOffset = eng::Vec3(std::sin(clock_ * 47.0f), std::sin(clock_ * 61.0f + 1.3f), 0) * (maxOffset * s);
    c->viewRoll = std::sin(clock_ * 37.0f + 0.7f) * maxRoll * s;
}

}  // namespace Torvane
