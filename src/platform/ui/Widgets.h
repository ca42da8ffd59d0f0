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

// A coloured (optionally textured) rectangle. Blocks touches to what lies below unless
// raycastTarget is off.
class Image : public Component {
public:
    Color color;
    std::shared_ptr<Texture> texture;
    bool raycastTarget = true;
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
};

// A horizontal bar showing a value between minValue and maxValue. With `fillRect` set, the
// slider sizes that child's anchors to the value (its own Image gives the colour, the game's
// "fill" image); otherwise it draws backgroundColor with a fillColor part itself.
class Slider : public Component {
public:
    Color backgroundColor{0.15f, 0.15f, 0.15f, 0.8f};
    Color fillColor{0.2f, 0.8f, 0.3f, 1.0f};
    Ref<UiRect> fillRect;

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

protected:
    void OnDisable() override { holds_ = 0; }

private:
    int holds_ = 0;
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
