#pragma once
// The process-wide control state that the on-screen buttons (and the keyboard) write and the
// player's driver reads, and the missile buttons.
#include <string>

#include "platform/core/Engine.h"

namespace Torvane {

class Item;
class ItemCaster;

class InputManager : public eng::Component {
public:
    // ---- the control state: one per process, never reset by scene loads
    static inline float accelInput = 0;
    static inline float brakeInput = 0;
    static inline float steerInput = 0;
    static inline bool driftButton = false;
    static inline bool boostButton = false;
    static inline bool boostButtonDown = false;  // nothing writes it
    static inline bool itemButtonDown = false;
    static inline eng::Vec2 camRotInput{0.0f, 0.0f};
    static inline bool lookBackButton = false;
    static inline eng::Template explosionParticle;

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

    void RaceDown() { accelInput = 1; }
    void RaceUp() { accelInput = 0; }
    void BrakeDown() { brakeInput = 1; }
    void BrakeUp() { brakeInput = 0; }
    void LeftDown() { steerInput = -1; }
    void LeftUp() { steerInput = 0; }
    void RightDown() { steerInput = 1; }
    void RightUp() { steerInput = 0; }
    void BoostDown() { boostButton = true; }
    void BoostUp() { boostButton = false; }
    void ItemDown() { itemButtonDown = true; }
    void ItemUp() { itemButtonDown = false; }
    void LookBackDown() { lookBackButton = true; }
    void LookBackUp() { lookBackButton = false; }
    void DriftDown() { driftButton = true; }
    void DriftUp() { driftButton = false; }
    void Missile1();
    void Missile2();
    void Missile3();

    // Back to all zero (tests; a new process starts this way).
    static void ResetControlState();

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    void GiveMissile(int32_t& count, const eng::Ref<Item>& item);
};

}  // namespace Torvane
