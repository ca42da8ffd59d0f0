/*
 * Turns a cast request into an activated item, and lets item boxes refill the caster. Cast spends
 * ammo on the held item while CastOnce takes any item without touching ammo; both must pass Ready
 * and then share Launch. A box's trigger hands over an item and restarts the timer that its frame
 * update uses to hide and show it.
 */
#include "control/ItemCaster.h"

#include "kart/F.h"
#include "kart/Kart.h"

namespace Torvane {

void ItemCaster::OnCreate() {
    kart = GetComponent<Kart>();
    if (Kart* k = kart.get()) {
        kartTr = &k->transform();
        kartRb = k->GetComponent<eng::Rigidbody>();
        if (eng::Transform* r = k->rotator.get()) kartCol = r->object().GetComponent<eng::Collider>();
    }
}

void ItemCaster::OnFrame() {
    timeSinceCast += engine().time().frameTime();
}

// The timer starts at 0 and returns there with each launch: at 0.03 s a frame and an interval of
// 0.1 s, the fourth frame (0.12 s) is the first that may cast.
bool ItemCaster::Ready() const {
    const Kart* k = kart.get();
    return k && timeSinceCast >= minCastInterval && k->active && !k->spinningOut;
}

void ItemCaster::Cast() {
    Item* held = item.get();
    if (!held || ammo <= 0 || !Ready()) return;
    // Spent before the launch, so listeners of castEvent already see the new count.
    ammo = std::max(0, ammo - 1);
    Launch(*held);
}

bool ItemCaster::CastOnce(Item* once) {
    if (!once || !Ready()) return false;
    Launch(*once);
    return true;
}

// Uses the kart unchecked; both callers have been through Ready, which requires one.
void ItemCaster::Launch(Item& what) {
    Kart* k = kart.get();
    timeSinceCast = 0;
    ItemCastProperties props;
    props.castKart = k;
    if (eng::Rigidbody* rb = kartRb.get()) props.castKartVelocity = rb->velocity();
    props.castPoint = k->transform().position();
    if (eng::Transform* r = k->rotator.get()) {
        props.castRotation = r->rotation();
    } else {
        // All zeros marks a missing rotator; ProjectileItem swaps it for the identity.
        props.castRotation = eng::Quat(0, 0, 0, 0);
    }
    props.castDirection = k->forwardDir;
    props.castSpeed = 0;
    props.castCollider = kartCol;
    what.Activate(std::move(props));
    castEvent.Invoke();
}

void ItemCaster::GiveItem(Item* givenItem) {
    GiveItem(givenItem, 1);
}

void ItemCaster::GiveItem(Item* givenItem, int ammoCount) {
    item = givenItem;
    ammo = ammoCount;
}

void ItemCaster::GiveItem(Item* givenItem, int ammoCount, bool bypass) {
    // With 2 shots left and no bypass nothing changes; otherwise item and count are replaced, not
    // added to.
    if (bypass || ammo == 0) GiveItem(givenItem, ammoCount);
}

void ItemGiver::OnCreate() {
    manager = engine().FindObjectOfType<ItemManager>();
    trig = GetComponent<eng::Collider>();
    rend = GetComponent<eng::MeshRenderer>();
    // Starts with the cooldown already served, so the box shows from its first frame.
    offTime = cooldown;
}

void ItemGiver::OnFrame() {
    eng::Collider* t = trig.get();
    eng::MeshRenderer* r = rend.get();
    if (!t || !r) return;
    offTime += engine().time().frameTime();
    bool visible = offTime >= cooldown;
    r->SetEnabled(visible);
    t->SetEnabled(visible);
}

void ItemGiver::OnTriggerEnter(eng::Collider& other) {
    ItemManager* m = manager.get();
    if (!m) return;
    ItemCaster* c = F::GetTopmostParentComponent<ItemCaster>(other.transform());
    if (!c) return;
    // Runs before the hand-over, so the box also hides for a kart that still has ammo and keeps
    // its own item.
    offTime = 0;
    Item* chosen = itemName.empty() ? m->GetRandomItem() : m->GetItem(itemName);
    c->GiveItem(chosen, ammo, false);
}

}  // namespace Torvane
