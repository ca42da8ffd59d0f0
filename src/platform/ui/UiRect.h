#pragma once
// UI layout. Every UI element has a UiRect, resolved against the nearest ancestor UiRect (or the
// whole screen under a UiCanvas). Units are canvas units: pixels of the 1280x720 reference screen,
// scaled to the real screen by the canvas. Origin bottom-left, y up, like touch positions.
//
// Layout follows anchors: anchorMin / anchorMax are fractions of the parent rect; with equal
// anchors the element has `sizeDelta` as its size and `anchoredPosition` moves its pivot from the
// anchor point; with spread anchors sizeDelta is added to the anchored span.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class UiCanvas;

struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 anchoredPosition{0.0f};

    // Pinned to one anchor point of the parent (e.g. (1, 0) bottom-right) with a fixed size;
    // the pivot goes to the same corner, so `position` is measured inwards from it.
    UiRect& Place(Vec2 anchor, Vec2 position, Vec2 size);
    // Fills the parent, inset by `inset` canvas units on every side.
    UiRect& Stretch(float inset = 0);

    // Screen pixels (origin bottom-left) for the current screen of this element's canvas.
    Rect ScreenRect() const;
    // Pixels per canvas unit of the owning canvas (1 without a canvas).
    float scale() const;
    UiCanvas* canvas() const;
};

// Opacity and interaction of a whole panel: multiplies the alpha of everything below it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;    // false: buttons below do not react
    bool blocksRaycasts = true;  // false: touches pass through this panel
};

}  // namespace eng
