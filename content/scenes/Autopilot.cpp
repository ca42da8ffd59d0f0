#include "content/scenes/Autopilot.h"

#include "control/InputManager.h"
#include "control/ItemCaster.h"
#include "flow/GameplayController.h"
#include "kart/Kart.h"

namespace content {

// A kart whose turning circle is wider than a waypoint's radius can orbit that waypoint for ever:
// one left behind within a few radii counts as reached, and so does one chased for too long.
void Autopilot::SkipMissedWaypoint() {
    Torvane::BasicWaypoint* t = targetPoint.get();
    Torvane::Kart* k = theKart.get();
    if (!t || !k || !k->rotator) return;
    if (t != chased_) {
        chased_ = t;
        chaseTime_ = 0;
    }
    chaseTime_ += engine().time().frameTime();
    eng::Vec3 to = t->transform().position() - transform().position();
    bool behind = eng::math::Dot(to, k->rotator->forward()) < 0;
    if ((behind && eng::math::Magnitude(to) < t->radius * 3) || chaseTime_ > giveUpSeconds)
        targetPoint = t->nextPoint;
}

void Autopilot::OnFrame() {
    if (engine().time().sinceLevelLoad() < startDelay) return;
    SkipMissedWaypoint();
    BasicWaypointFollower::OnFrame();
    Torvane::ItemCaster* c = caster.get();
    Torvane::Kart* k = theKart.get();
    if (!c || !k) return;
    if (c->item && c->ammo > 0) {
        int before = c->ammo;
        PressItem();
        if (c->ammo < before) ++itemsUsed;
        return;
    }
    // Empty-handed: take a missile from the stock when a kart is close ahead.
    GameplayController* race = GameplayController::instance(engine()).get();
    auto* input = engine().FindObjectOfType<Torvane::InputManager>();
    if (!race || !input) return;
    bool target = false;
    for (Torvane::Kart* other : engine().FindObjectsOfType<Torvane::Kart>()) {
        if (other == k) continue;
        eng::Vec3 d = other->transform().position() - k->transform().position();
        float dist = eng::math::Magnitude(d);
        if (dist < 35 && dist > 3 && eng::math::Dot(d / dist, k->forwardDir) > 0.8f) target = true;
    }
    if (!target) return;
    if (race->missile1 > 0) {
        input->Missile1();
    } else if (race->missile2 > 0) {
        input->Missile2();
    } else if (race->missile3 > 0) {
        input->Missile3();
    }
}

}  // namespace content
