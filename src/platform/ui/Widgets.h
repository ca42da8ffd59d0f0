#pragma once
// The UI widgets the game uses: images, text labels, sliders and buttons. Each lives on an object
// with a UiRect under a UiCanvas.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiRect.h"

namespace eng {

// How a drawn rectangle is shaped, in canvas units. Touches still use the whole rectangle.
struct UiShape {
    // Rounded corners; half the smaller side makes a pill or a circle.
    float cornerRadius = 0;
    // A rim inside the edge, in its own colour: what keeps a see-through plate visible on a
    // background of its own colour.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 0};
    // Light from above: the top this much brighter and the bottom this much darker (0: flat).
    float shade = 0;
    // A soft drop shadow under it (alpha 0: none), blurred over shadowBlur.
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{0, -5};
    float shadowBlur = 10;

    bool plain() const { return cornerRadius <= 0 && outlineWidth <= 0 && shade == 0; }
};

// A coloured (optionally textured) rectangle. Blocks touches to what lies below unless
// raycastTarget is off.
class Image : public Component {
public:
    Color color;
    std::shared_ptr<Texture> texture;
    bool raycastTarget = true;
    UiShape shape;
};

enum class TextAlign : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A UTF-8 label drawn with the CJK system font; lines break at '\n' only.
class Text : public Component {
public:
    std::string text;
    float fontSize = 28;  // canvas units (line height)
    Color color{0.1f, 0.1f, 0.1f, 1.0f};
    TextAlign alignment = TextAlign::MiddleCenter;
    bool raycastTarget = false;  // labels let touches through to their button
    // A dark edge round every glyph (canvas units; 0: none), so that white text reads over sky,
    // road and snow without a box behind it.
    float outlineWidth = 0;
    Color outlineColor{0.02f, 0.03f, 0.06f, 0.9f};
};

// A horizontal bar showing a value between minValue and maxValue. With `fillRect` set, the
// slider sizes that child's anchors to the value (its own Image gives the colour, the game's
// "fill" image); otherwise it draws backgroundColor with a fillColor part itself.
class Slider : public Component {
public:
    Color backgroundColor{0.15f, 0.15f, 0.15f, 0.8f};
    Color fillColor{0.2f, 0.8f, 0.3f, 1.0f};
    Ref<UiRect> fillRect;
    UiShape shape;  // of the bar and of the fill it draws itself

    float value() const { return value_; }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Clamped to the range.
    void SetValue(float v);
    // A reversed range is swapped; the value is clamped into the new range.
    void SetRange(float min, float max);
    // 0..1 position of the value in the range (0 for an empty range).
    float normalizedValue() const;
    Event<float> onValueChanged;

    // Sizes fillRect to the value; the UI system also does it before each use.
    void UpdateFill();

protected:
    void OnEnable() override { UpdateFill(); }

private:
    float value_ = 0, min_ = 0, max_ = 1;
};

// A button: click listeners, and press / release listeners for buttons that are held (throttle,
// steering, drift). A button reacts only while its object is active, it is enabled and
// interactable (and no CanvasGroup above it says otherwise).
//
// Touch: a pointer that goes down on the button presses it and is captured by it; lifting that
// pointer releases it, and it clicks when lifted over the button. Several pointers may hold one
// button: it is released when the last one lifts.
class Button : public Component {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};  // tints of the Image on the same object
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Color focusedColor{1.0f, 0.9f, 0.45f, 1};  // the keyboard or controller focus (UiNavigation)
    bool focused = false;
    // A held control (steering, pedals): a finger that slides onto it presses it and one that
    // slides off lets go, so a thumb moving from one such button to the next needs no lift. An
    // ordinary button keeps the finger that pressed it until it lifts.
    bool followsFinger = false;

    Event<> onClick;
    Event<> onPress;
    Event<> onRelease;

    bool pressed() const { return holds_ > 0; }
    // Interactable here and in every CanvasGroup above, active and enabled.
    bool IsInteractable() const;

    // For tests and keyboard bindings. Click and Press do nothing when the button does not react;
    // Release still lets go of a button that turned non-interactable while held, so nothing
    // stays stuck down (a deactivated button has already dropped its holds, silently).
    void Click();
    void Press();
    void Release();
    // The tint the Image of this button is drawn with.
    Color tint() const;
    // How far down the button is drawn, 0 to 1: it sinks in over kPressSeconds when pressed and
    // comes back over kReleaseSeconds (real seconds, so a paused game's buttons answer too).
    float pressDepth() const;
    static constexpr float kPressSeconds = 0.06f;
    static constexpr float kReleaseSeconds = 0.12f;
    // Drawn this much smaller when fully pressed.
    float pressScale = 0.93f;

protected:
    void OnDisable() override {
        holds_ = 0;
        releaseDepth_ = 0;
    }

private:
    float DepthAt(double now) const;
    int holds_ = 0;
    double pressedAt_ = 0, releasedAt_ = 0;
    float releaseDepth_ = 0;  // how far down it was when let go
};

// An area that reports whether a pointer is over it: the mouse while it is over the area, or a
// finger while it touches the area (the orbit camera's drag area). Like a button, a widget drawn
// above it takes the pointer, unless that widget is inside the area.
class PointerArea : public Component {
public:
    bool hovered() const { return hovered_; }
    // true when a pointer comes over the area, false when the last one leaves.
    Event<bool> onHoverChanged;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    void SetHovered(bool h);
    bool hovered_ = false;
};

}  // namespace eng
