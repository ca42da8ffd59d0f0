#pragma once
// A finished skid-mark strip: kept for `lifeTime` seconds, then faded out and destroyed.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace Torvane {

class TireMark : public eng::Component {
public:
    float lifeTime = -1;  // seconds before fading; negative: kept for good
    float fadeRate = 1;   // alpha per second
    bool fading = false;
    float alpha = 1;  // what is left overall
    std::shared_ptr<eng::Mesh> mesh;
    std::vector<eng::Color> colors;  // the strip's vertex colours

protected:
    void OnFrame() override;
};

}  // namespace Torvane
