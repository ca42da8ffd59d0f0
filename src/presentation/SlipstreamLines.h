#pragma once
// Air lines streaming past a kart while it rides another's wake: they fade in as the slipstream
// takes hold and out as it lets go, and run backwards along the kart so they read as passing air.
#include "platform/core/Engine.h"
#include "platform/render/Material.h"

namespace Torvane {

class Slipstream;

class SlipstreamLines : public eng::Component {
public:
    eng::Ref<Slipstream> slipstream;          // on the kart
    eng::Ref<eng::SceneObject> lines;         // the streaks, a child of the kart's visual holder
    std::shared_ptr<eng::Material> material;  // the streaks' own, so its alpha is theirs alone
    float opacity = 0.55f;                    // at full strength
    float fadeRate = 4;                       // per second, in and out
    float flowSpeed = 18;                     // m/s the streaks run back along the kart
    float flowLength = 3;                     // m they run before they start again

    float strength = 0;  // state: 0 hidden .. 1 full

protected:
    void OnFrame() override;

private:
    float flow_ = 0;
};

}  // namespace Torvane
