/*
 * Counts the strip's lifetime down, then lowers its vertex alphas until its object can be
 * destroyed.
 */
#include "presentation/TireMark.h"

#include <algorithm>
#include <span>

#include "platform/core/Engine.h"

namespace Torvane {

void TireMark::OnFrame() {
    const float dt = engine().time().frameTime();
    if (!fading) {
        if (lifeTime > 0) lifeTime = std::max(0.0f, lifeTime - dt);
        if (lifeTime == 0) fading = true;  // from the next frame
        return;
    }
    if (alpha > 0) {
        const float loss = fadeRate * dt;
        alpha -= loss;
        // Clamped per vertex, as edges that start fainter reach zero before the overall alpha
        // does.
        for (eng::Color& c : colors) c.a = std::max(0.0f, c.a - loss);
        if (mesh) mesh->SetColors(std::span<const eng::Color>(colors));
    }
    if (alpha <= 0) engine().Destroy(object());
}

}  // namespace Torvane
