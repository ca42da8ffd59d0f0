#pragma once
// Destroys its object after `lifeTime` scaled seconds (explosions and bursts).
#include "platform/core/Engine.h"

namespace Torvane {

class SelfDestruct : public eng::Component {
public:
    float lifeTime = 2;

protected:
    void OnFrame() override;

private:
    float age_ = 0;
};

}  // namespace Torvane
