/*
 * Holds the state behind sliders, buttons and hover areas and reports its changes through events.
 * The slider's setters store the value and resize the fill before listeners run. A button counts
 * its holds, and the stored press and release times let DepthAt work out how far down it is on
 * demand, with no per-frame update.
 */
#include "platform/ui/Widgets.h"

#include "platform/core/SceneObject.h"
#include "platform/render/ComponentRegistry.h"
#include "platform/ui/UiRect.h"

namespace eng {

void Slider::SetValue(float v) {
    // Comparing after the clamp keeps a value pushed past an end from firing again: at 1 in 0..1,
    // setting 5 changes nothing.
    float c = math::Clamp(v, min_, max_);
    if (c == value_) return;
    value_ = c;
    UpdateFill();
    onValueChanged.Invoke(value_);
}

void Slider::SetRange(float min, float max) {
    if (min > max) std::swap(min, max);
    min_ = min;
    max_ = max;
    float before = value_;
    value_ = math::Clamp(value_, min_, max_);
    // The fill depends on the range too, so it is resized even when the value stays: 1 fills all
    // of 0..1 but a quarter of 0..4.
    UpdateFill();
    if (before != value_) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::UpdateFill() {
    if (UiRect* r = fillRect.get()) {
        r->anchorMin = Vec2(0.0f);
        r->anchorMax = Vec2(normalizedValue(), 1.0f);
        r->sizeDelta = Vec2(0.0f);
        r->anchoredPosition = Vec2(0.0f);
        r->pivot = Vec2(0.0f, 0.5f);
    }
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (CanvasGroup* g = t->object().GetComponent<CanvasGroup>())
            if (!g->interactable) return false;
    return true;
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::Press() {
    if (!IsInteractable()) return;
    // DepthAt takes its spring-back branch while holds_ is 0, so this comes before the count goes
    // up. At depth 0.5 the start is set 0.03 s back, and the sinking continues from 0.5.
    if (holds_ == 0) {
        const double now = engine().time().realSinceStartup();
        // A press during the spring back starts from where the button is.
        pressedAt_ = now - static_cast<double>(DepthAt(now)) * kPressSeconds;
    }
    if (++holds_ == 1) onPress.Invoke();
}

void Button::Release() {
    if (holds_ == 0 || !isActiveAndEnabled()) return;
    if (holds_ == 1) {
        const double now = engine().time().realSinceStartup();
        // Read before the count drops, while DepthAt still measures the press.
        releaseDepth_ = DepthAt(now);
        releasedAt_ = now;
    }
    if (--holds_ == 0) onRelease.Invoke();
}

float Button::DepthAt(double now) const {
    if (holds_ > 0) return math::Clamp01(static_cast<float>((now - pressedAt_) / kPressSeconds));
    return math::Clamp01(releaseDepth_ - static_cast<float>((now - releasedAt_) / kReleaseSeconds));
}

float Button::pressDepth() const {
    return DepthAt(engine().time().realSinceStartup());
}

Color Button::tint() const {
    if (!IsInteractable()) return disabledColor;
    if (pressed()) return pressedColor;
    return focused ? focusedColor : normalColor;
}

void PointerArea::OnEnable() {
    ComponentRegistry<PointerArea>::Of(engine()).Add(this);
}

void PointerArea::OnDisable() {
    ComponentRegistry<PointerArea>::Of(engine()).Remove(this);
    // An area disabled under a pointer still tells its listeners that the pointer left.
    SetHovered(false);
}

void PointerArea::SetHovered(bool h) {
    if (h == hovered_) return;
    hovered_ = h;
    onHoverChanged.Invoke(h);
}

}  // namespace eng
