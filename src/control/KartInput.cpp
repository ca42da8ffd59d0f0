#include "control/KartInput.h"

#include "control/InputManager.h"
#include "control/ItemCaster.h"
#include "control/RaceLink.h"
#include "kart/Kart.h"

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

void KartInputPlayer::OnFrame() {
    const ControlState& controls = InputManager::controls(engine());
    // Held back while the countdown hides the on-screen controls: a key (or a script) held from
    // the first frame starts when a finger first could, not earlier.
    const RaceLink* race = RaceLink::instance(engine()).get();
    const bool live = !race || race->controlsLive;
    targetAccel = live ? controls.accelInput : 0;
    targetBrake = live ? controls.brakeInput : 0;
    targetSteer = live ? controls.steerInput : 0;
    drifting = live && controls.driftButton;
    boosting = live && controls.boostButton;
    // Held down, this asks every frame; the caster's interval and ammo decide what happens.
    // Nothing is cast while the game is frozen.
    if (live && controls.itemButtonDown && engine().time().timeScale() > 0) PressItem();
    KartInput::OnFrame();
}

}  // namespace Torvane
