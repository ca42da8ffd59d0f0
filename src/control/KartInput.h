#pragma once
// The base of every kart driver: hands the requested inputs to the kart each frame and fires the
// kart's held item on request.
#include "platform/core/Engine.h"

namespace Torvane {

class Kart;
class ItemCaster;

class KartInput : public eng::Component {
public:
    eng::Ref<Kart> theKart;
    eng::Ref<ItemCaster> caster;
    float targetAccel = 0;  // 0..1
    float targetBrake = 0;  // 0..1
    float targetSteer = 0;  // -1 (left)..1 (right)
    bool drifting = false;
    bool boosting = false;

    // Asks the caster to cast its item; nothing without a caster.
    void PressItem();

protected:
    void OnCreate() override;
    // The hand-over: throttle, brake, steering, drift, boost, in that order.
    void OnFrame() override;
};

// The player's driver: copies the process-wide control state into its kart.
class KartInputPlayer : public KartInput {
protected:
    void OnFrame() override;

private:
    float SteerWithAssist(const struct DrivingAssists& assists, float steer, float speed) const;
};

}  // namespace Torvane
