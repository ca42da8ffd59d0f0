#pragma once
// A light shake of the race camera when the kart it follows is hit: a spin-out (an item, a hazard)
// at full strength, a bump by how hard it was. It nudges only the drawn view (Camera::viewOffset),
// so the camera's steps, and everything gameplay reads, stay as they were. Off with the player's
// setting.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"

namespace Torvane {

class Kart;
class KartCamera;

class CameraShake : public eng::Component {
public:
    eng::Ref<eng::Camera> cam;          // on this object
    eng::Ref<KartCamera> follow;        // on this object: whose kart's hits shake the view
    bool enabled = true;                // the player's setting; off leaves the view untouched
    float maxOffset = 0.12f;            // m, at full strength
    float maxRoll = 1.2f;               // degrees, at full strength
    float fadeRate = 5;                 // strength lost per second, as a fraction of itself
    float bumpFrom = 4, bumpFull = 16;  // m/s of a collision: no shake below, full above
    float bumpShare = 0.6f;             // the strongest bump, against a spin-out's 1

    float strength = 0;  // state: 0 still .. 1 full

    // Shakes at `amount` (0..1) unless a stronger shake is under way (or the shake is off).
    void Kick(float amount);

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    void Watch(Kart* kart);
    void Rest();
    eng::Ref<Kart> watched_;
    eng::ListenerId spinListener_ = 0, bumpListener_ = 0;
    float clock_ = 0;
};

}  // namespace Torvane
