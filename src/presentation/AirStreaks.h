#pragma once
// Streaks of passing air: they fade in while the owner's condition holds and out when it lets go,
// and run backwards along their holder (towards the viewer, for streaks on the camera) so they
// read as air going by. The slipstream's lines and the boost's speed lines are two of them.
#include "platform/core/Engine.h"
#include "platform/render/Material.h"

namespace Torvane {

class Kart;
class KartCamera;
class Slipstream;

class AirStreaks : public eng::Component {
public:
    eng::Ref<eng::SceneObject> lines;         // the streaks, a child of what they run along
    std::shared_ptr<eng::Material> material;  // the streaks' own, so its alpha is theirs alone
    float opacity = 0.55f;                    // at full strength
    float fadeRate = 4;                       // per second, in and out
    float flowSpeed = 18;                     // m/s the streaks run back
    float flowLength = 3;                     // m they run before they start again

    float strength = 0;  // state: 0 hidden .. 1 full

protected:
    virtual bool Showing() const = 0;
    void OnFrame() override;

private:
    float flow_ = 0;
    float restZ_ = 0;
    bool placed_ = false;
};

// While the kart rides another's wake.
class SlipstreamLines : public AirStreaks {
public:
    eng::Ref<Slipstream> slipstream;  // on the kart

protected:
    bool Showing() const override;
};

// On the race camera, round the edges of the view, while the kart it follows burns boost.
class SpeedLines : public AirStreaks {
public:
    eng::Ref<KartCamera> follow;  // on this object
    float minSpeed = 8;           // m/s: a boost at a standstill draws none

protected:
    void OnCreate() override;
    bool Showing() const override;
};

}  // namespace Torvane
