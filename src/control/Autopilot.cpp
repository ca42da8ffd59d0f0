/*
 * Each frame after the start delay, drives by the base follower and then makes one decision about
 * the item slot. A held item that is no missile is pressed at once; a missile is pressed, or an
 * empty slot refilled from the stock, only when shotInterval has passed and TargetAhead finds a
 * kart. Loading ends the frame, so firing the loaded missile falls to a later one.
 */
#include "control/Autopilot.h"

#include "control/InputManager.h"
#include "control/ItemCaster.h"
#include "control/RaceLink.h"
#include "kart/Kart.h"

namespace Torvane {

bool Autopilot::TargetAhead() {
    Torvane::Kart* k = theKart.get();
    if (!k) return false;
    // The other karts are gathered once, on the first call; a kart created later is not
    // considered.
    if (!karts_) {
        karts_ = true;
        for (Torvane::Kart* other : engine().FindObjectsOfType<Torvane::Kart>())
            if (other != k) others_.emplace_back(other);
    }
    for (const auto& ref : others_) {
        const Torvane::Kart* other = ref.get();
        if (!other || !other->object().activeInHierarchy()) continue;
        const eng::Vec3 d = other->transform().position() - k->transform().position();
        const float dist = eng::math::Magnitude(d);
        // The dist > 3 test also guards the division that follows it. With a unit forwardDir, 0.8
        // admits karts up to about 37 degrees off the heading.
        if (dist < targetRange && dist > 3 && eng::math::Dot(d / dist, k->forwardDir) > 0.8f) return true;
    }
    return false;
}

void Autopilot::OnFrame() {
    if (engine().time().sinceLevelLoad() < startDelay) return;
    BasicWaypointFollower::OnFrame();
    Torvane::ItemCaster* c = caster.get();
    if (!c || !theKart) return;
    sinceShot_ += engine().time().frameTime();
    const bool holding = c->item && c->ammo > 0;
    const bool missile = holding && dynamic_cast<Torvane::ProjectileItem*>(c->item.get());
    // A boost goes at once; a missile waits for a kart ahead, and for the last one to have flown.
    if (holding && !missile) {
        const int before = c->ammo;
        PressItem();
        if (c->ammo < before) ++itemsUsed;
        return;
    }
    if (sinceShot_ < shotInterval || !TargetAhead()) return;
    if (missile) {
        const int before = c->ammo;
        PressItem();
        // A press that spends no ammo leaves sinceShot_ running, so the next frame may try again.
        if (c->ammo < before) {
            ++itemsUsed;
            sinceShot_ = 0;
        }
        return;
    }
    // Empty-handed: take the next kind of missile from the stock, in turn.
    const RaceLink* race = RaceLink::instance(engine()).get();
    auto* input = engine().FindObjectOfType<Torvane::InputManager>();
    if (!race || !input) return;
    const int32_t stock[3] = {race->missile1, race->missile2, race->missile3};
    for (int tries = 0; tries < 3; ++tries) {
        const int kind = nextKind_;
        // Advancing before the stock check skips empty kinds: from kind 1 with stock 2, 0, 5, kind
        // 2 is loaded and nextKind_ ends at 0.
        nextKind_ = (nextKind_ + 1) % 3;
        if (stock[kind] < 1) continue;
        if (kind == 0) {
            input->Missile1();
        } else if (kind == 1) {
            input->Missile2();
        } else {
            input->Missile3();
        }
        return;
    }
}

}  // namespace Torvane
