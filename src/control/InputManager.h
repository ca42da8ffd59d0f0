#pragma once
// The control state that the on-screen buttons (and the keyboard) write and the player's driver
// reads, and the missile buttons. The state belongs to the engine, not to this component: it
// outlives scene loads, and two engines in one process each have their own.
#include <string>

#include "platform/core/Engine.h"

namespace Torvane {

class Item;
class ItemCaster;

struct ControlState {
    float accelInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    bool driftButton = false;
    bool boostButton = false;
    bool boostButtonDown = false;  // nothing writes it
    bool itemButtonDown = false;
    eng::Vec2 camRotInput{0.0f, 0.0f};
    bool lookBackButton = false;
    eng::Template explosionParticle;
};

class InputManager : public eng::Component {
public:
    // The engine's control state, never reset by scene loads.
    static ControlState& controls(eng::Engine& engine) { return engine.Local<ControlState>(); }

    // Names of input axes; settings that nothing reads (the key bindings are fixed).
    std::string accelAxisName = "Accel";
    std::string brakeAxisName = "Brake";
    std::string steerAxisName = "Horizontal";
    std::string driftButtonName = "Drift";
    std::string boostButtonName = "Boost";
    std::string itemButtonName = "Item";
    std::string cameraXAxisName = "Camera X";
    std::string cameraYAxisName = "Camera Y";
    std::string lookBackButtonName = "Look Back";
    std::string restartButtonName = "Restart";
    eng::Ref<eng::SceneObject> player;
    eng::Ref<ItemCaster> playerItemCaster;
    eng::Ref<Item> missile1, missile2, missile3;
    eng::Template explosionParticleRef;

    void RaceDown() { state().accelInput = 1; }
    void RaceUp() { state().accelInput = 0; }
    void BrakeDown() { state().brakeInput = 1; }
    void BrakeUp() { state().brakeInput = 0; }
    void LeftDown() { state().steerInput = -1; }
    void LeftUp() { state().steerInput = 0; }
    void RightDown() { state().steerInput = 1; }
    void RightUp() { state().steerInput = 0; }
    void BoostDown() { state().boostButton = true; }
    void BoostUp() { state().boostButton = false; }
    void ItemDown() { state().itemButtonDown = true; }
    void ItemUp() { state().itemButtonDown = false; }
    void LookBackDown() { state().lookBackButton = true; }
    void LookBackUp() { state().lookBackButton = false; }
    void DriftDown() { state().driftButton = true; }
    void DriftUp() { state().driftButton = false; }
    // Load one missile of that kind into the player's caster, fired by the next item press. The
    // stock pays only when nothing is lost: into an empty slot, or onto the same kind (one more
    // shot); a slot holding another item with ammo left keeps it and the stock keeps its missile.
    void Missile1();
    void Missile2();
    void Missile3();
    // What the missile buttons and keys do: fire one missile of kind `number` (1 to 3) at once,
    // leaving the held item as it is. Nothing is spent when it cannot fly now (stock empty, the
    // countdown, paused, the kart spinning out or just after a cast).
    void FireMissile(int number);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    ControlState& state() const { return controls(engine()); }
    void GiveMissile(int32_t& count, const eng::Ref<Item>& item);
    bool MissilesLive() const;
};

}  // namespace Torvane
