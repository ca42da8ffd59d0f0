/*
 * Resolves UI rectangles to screen pixels. ScreenRect takes the area of the nearest rectangle
 * above, found by recursion, and applies its own anchors to it, with offsets and sizes in canvas
 * units multiplied by the factor from UiCanvas::ScaleFor. Results are worked out anew on each
 * call, so a changed field or screen size shows at once.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/ComponentRegistry.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiSystem.h"

namespace eng {

UiRect& UiRect::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    // Anchor (1, 1) with position (10, 20) is stored as (-10, -20): 10 left of and 20 below the
    // top right corner.
    anchorMin = anchorMax = pivot = anchor;
    // Measured inwards: a right or top anchor counts leftwards or downwards.
    anchoredPosition =
        Vec2(anchor.x > 0.5f ? -position.x : position.x, anchor.y > 0.5f ? -position.y : position.y);
    sizeDelta = size;
    return *this;
}

UiRect& UiRect::Stretch(float inset) {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    pivot = Vec2(0.5f);
    anchoredPosition = Vec2(0.0f);
    // sizeDelta is added to the anchored span, so an inset of 10 gives -20, ten units off each
    // side.
    sizeDelta = Vec2(-2.0f * inset);
    return *this;
}

UiCanvas* UiRect::canvas() const {
    return GetComponentInParent<UiCanvas>(true);
}

float UiRect::scale() const {
    UiCanvas* c = canvas();
    return c ? c->ScaleFor(c->screenSize()) : 1.0f;
}

Rect UiRect::ScreenRect() const {
    // Parent rect: the nearest UiRect above, stopping at the canvas (which spans the screen).
    Rect parent;
    float s = 1.0f;
    UiCanvas* c = canvas();
    Vec2 screen = c ? c->screenSize() : Vec2(1280.0f, 720.0f);
    if (c) s = c->ScaleFor(screen);
    parent.max = screen;
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->object().GetComponent<UiCanvas>()) break;
        if (UiRect* r = t->object().GetComponent<UiRect>()) {
            parent = r->ScreenRect();
            break;
        }
    }
    // A rectangle on the canvas object itself takes this area whole and ignores its own anchors
    // and size.
    if (&object() == (c ? &c->object() : nullptr)) return parent;
    Vec2 size = parent.size();
    Vec2 aMin = parent.min + size * anchorMin;
    Vec2 aMax = parent.min + size * anchorMax;
    Vec2 mySize = (aMax - aMin) + sizeDelta * s;
    // In a parent 1280 wide at scale 1, anchor and pivot 1, offset -10 and size 200 put the pivot
    // at 1270 and the rectangle from 1070 to 1270.
    Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition * s;
    Rect r;
    r.min = pivotPos - mySize * pivot;
    r.max = r.min + mySize;
    return r;
}

float UiCanvas::ScaleFor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    if (expand) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blending logarithms treats doubling and halving as equal opposites: ratios 2 and 0.5 at
    // match 0.5 give 1, where a plain average would give 1.25.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = math::Clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

Vec2 UiCanvas::screenSize() const {
    if (UiSystem* ui = engine().TryService<UiSystem>()) return ui->screenSize();
    return referenceResolution;
}

void UiCanvas::OnEnable() {
    ComponentRegistry<UiCanvas>::Of(engine()).Add(this);
}
void UiCanvas::OnDisable() {
    ComponentRegistry<UiCanvas>::Of(engine()).Remove(this);
}

}  // namespace eng
