#pragma once
// The ears of the scene, normally on the camera. Position and orientation come from the transform;
// the velocity (for Doppler) from its position deltas, measured per frame or, when the transform is
// moved in physics steps, per physics step (otherwise frames without a step read as standing still).
// With several listeners the first enabled one created is used.
#include "platform/audio/AudioSource.h"

namespace eng {

class AudioListener : public Component {
public:
    bool updateVelocityInPhysicsStep = false;

    Vec3 velocity() const { return velocity_.velocity; }

protected:
    void OnCreate() override;

private:
    friend class AudioSystem;
    uint64_t registry_ = 0;
    audio::VelocityTracker velocity_;
};

}  // namespace eng
