/*
 * Advances a panel's entrance by unscaled frame time and turns the progress into the alpha and
 * scale it is drawn with.
 */
#include "platform/ui/UiAppear.h"

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace eng {

void UiAppear::OnFrame() {
    if (progress_ >= 1) return;
    progress_ = seconds > 0 ? math::Clamp01(progress_ + engine().time().unscaledFrameTime() / seconds) : 1.0f;
}

float UiAppear::Eased() const {
    // Cubic ease-out: at progress 0.5 the rest cubed is 0.125, so 0.875 is done.
    const float rest = 1 - progress_;
    return 1 - rest * rest * rest;
}

float UiAppear::alpha() const {
    return math::Lerp(fromAlpha, 1.0f, Eased());
}

float UiAppear::scale() const {
    return math::Lerp(fromScale, 1.0f, Eased());
}

}  // namespace eng
