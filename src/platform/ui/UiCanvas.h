#pragma once
// The root of a UI tree drawn over the 3D frame. Canvases draw in sortOrder (then enable order).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class UiCanvas : public Component {
public:
    Vec2 referenceResolution{1280.0f, 720.0f};
    // 0 scales with the width, 1 with the height; in between blends them (logarithmically), so
    // phones of other shapes keep the layout readable.
    float matchWidthOrHeight = 0.5f;
    // Expand: the reference rectangle is scaled to fit the screen whole (the smaller of the two
    // ratios), so the canvas is at least as wide and as tall as the reference in canvas units: a
    // layout that has no overlap on the reference screen has none from 4:3 to 21:9, its anchored
    // edges only move apart. matchWidthOrHeight is then not used.
    bool expand = false;
    int sortOrder = 0;

    // Pixels per canvas unit on a screen of that size.
    float ScaleFor(Vec2 screenSize) const;
    // The screen this canvas draws on (from the UI system; 1280x720 without one).
    Vec2 screenSize() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
