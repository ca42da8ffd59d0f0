/*
 * Adds item and missile use to the waypoint driving it inherits. Each frame after the start delay
 * it drives first, then either uses the item in hand or, with none, looks for a kart ahead and
 * draws on the race's missile stock.
 */
#include "content/scenes/Autopilot.h"

#include "control/InputManager.h"
#include "control/ItemCaster.h"
#include "flow/GameplayController.h"
#include "kart/Kart.h"

namespace content {

void Autopilot::OnFrame() {
    if (engine().time().sinceLevelLoad() < startDelay) return;
    BasicWaypointFollower::OnFrame();
    Torvane::ItemCaster* c = caster.get();
    Torvane::Kart* k = theKart.get();
    if (!c || !k) return;
    if (c->item && c->ammo > 0) {
        // A press may leave the ammo unchanged, so only a drop counts as a use.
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
        // The lower bound is tested before d / dist, so karts at the same spot never cause a
        // division by zero.
        if (dist < 35 && dist > 3 && eng::math::Dot(d / dist, k->forwardDir) > 0.8f) target = true;
    }
    if (!target) return;
    // At most one missile request a frame, lowest-numbered stock first.
    if (race->missile1 > 0) {
        input->Missile1();
    } else if (race->missile2 > 0) {
        input->Missile2();
    } else if (race->missile3 > 0) {
        input->Missile3();
    }
}

}  // namespace content
