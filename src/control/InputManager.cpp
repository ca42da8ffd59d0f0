/*
 * Turns key presses into handler calls and spends the race's missile counters through the player's
 * item caster. OnStart finds the player and caster that the missile methods rely on. A missile can
 * be loaded into the caster by Missile1 to Missile3 or cast directly by FireMissile; either way
 * the counter drops and the inventory is refreshed only once the checks have passed.
 */
#include "control/InputManager.h"

#include "control/ItemCaster.h"
#include "control/RaceLink.h"
#include "platform/input/Input.h"

namespace Torvane {

void InputManager::OnStart() {
    // The race's own player wins; the tag lookup covers a missing race or one without a player.
    if (RaceLink* race = RaceLink::instance(engine()).get(); race && race->player) {
        player = race->player;
    } else {
        player = engine().FindWithTag("Player");
    }
    playerItemCaster = player->GetComponent<ItemCaster>();
    state().explosionParticle = explosionParticleRef;
}

void InputManager::OnFrame() {
    auto* input = engine().TryService<eng::Input>();
    if (!input) return;
    struct Binding {
        eng::Key key;
        void (InputManager::*down)();
        void (InputManager::*up)();
    };
    // Each row pairs a key with its press and release handlers, so a new key needs only a row
    // here.
    static constexpr Binding kBindings[] = {
        {eng::Key::W, &InputManager::RaceDown, &InputManager::RaceUp},
        {eng::Key::S, &InputManager::BrakeDown, &InputManager::BrakeUp},
        {eng::Key::A, &InputManager::LeftDown, &InputManager::LeftUp},
        {eng::Key::D, &InputManager::RightDown, &InputManager::RightUp},
        {eng::Key::Space, &InputManager::BoostDown, &InputManager::BoostUp},
        {eng::Key::E, &InputManager::ItemDown, &InputManager::ItemUp},
    };
    // While the game is frozen (paused, or a result showing) keys press nothing; letting go still
    // counts, so nothing stays held.
    const bool frozen = engine().time().timeScale() == 0;
    for (const Binding& b : kBindings) {
        if (input->GetKeyDown(b.key) && !frozen) (this->*b.down)();
        if (input->GetKeyUp(b.key)) (this->*b.up)();
    }
}

// Without a race, only the frozen clock blocks missiles.
bool InputManager::MissilesLive() const {
    const RaceLink* race = RaceLink::instance(engine()).get();
    return engine().time().timeScale() != 0 && (!race || race->controlsLive);
}

// count refers to the race's own counter, so the decrement lands there. A caster holding 2 of the
// same kind goes to 3 as the counter drops by one; an empty caster gets 1.
void InputManager::GiveMissile(int32_t& count, const eng::Ref<Item>& item) {
    if (count < 1 || !MissilesLive()) return;
    ItemCaster& caster = *playerItemCaster;
    const bool same = caster.item.get() == item.get();
    if (caster.ammo > 0 && !same) return;  // loading over it would lose the held item
    --count;
    RaceLink::instance(engine())->UpdateMissileInventory();
    caster.GiveItem(item.get(), same ? caster.ammo + 1 : 1);
}

void InputManager::FireMissile(int number) {
    RaceLink& race = *RaceLink::instance(engine());
    int32_t* counts[3] = {&race.missile1, &race.missile2, &race.missile3};
    const eng::Ref<Item>* items[3] = {&missile1, &missile2, &missile3};
    // Kinds are numbered from 1; other numbers are ignored before the arrays are indexed.
    if (number < 1 || number > 3) return;
    int32_t& count = *counts[number - 1];
    if (count < 1 || !MissilesLive()) return;
    ItemCaster* caster = playerItemCaster.get();
    // The cast comes before the decrement, so a refused one costs no missile.
    if (!caster || !caster->CastOnce(items[number - 1]->get())) return;
    --count;
    race.UpdateMissileInventory();
}

void InputManager::Missile1() {
    GiveMissile(RaceLink::instance(engine())->missile1, missile1);
}
void InputManager::Missile2() {
    GiveMissile(RaceLink::instance(engine())->missile2, missile2);
}
void InputManager::Missile3() {
    GiveMissile(RaceLink::instance(engine())->missile3, missile3);
}

}  // namespace Torvane
