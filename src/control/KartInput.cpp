#include "control/KartInput.h"

#include "control/InputManager.h"
#include "control/ItemCaster.h"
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
    targetAccel = controls.accelInput;
    targetBrake = controls.brakeInput;
    targetSteer = controls.steerInput;
    drifting = controls.driftButton;
    boosting = controls.boostButton;
    // Held down, this asks every frame; the caster's interval and ammo decide what happens.
    // Nothing is cast while the game is frozen.
    if (controls.itemButtonDown && engine().time().timeScale() > 0) PressItem();
    KartInput::OnFrame();
}

}  // namespace Torvane
