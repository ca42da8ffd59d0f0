#pragma once
// Building blocks for the screens: canvases, panels, buttons with labels, text and sliders, laid
// out in 1280x720 canvas units.
#include <functional>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace screens::ui {

// One palette for every screen: a warm accent for the main action, a cool blue for the rest, and
// light text on dark or saturated plates everywhere (never dark text on light beside it).
struct Theme {
    static constexpr eng::Color kPanel{0.06f, 0.08f, 0.16f, 0.9f};
    static constexpr eng::Color kButton{0.97f, 0.47f, 0.1f, 1};     // the main action
    static constexpr eng::Color kButtonAlt{0.14f, 0.4f, 0.82f, 1};  // everything else
    // Driving controls: dark and see-through, so the white icons read over sky, road and walls.
    static constexpr eng::Color kControl{0.04f, 0.06f, 0.1f, 0.42f};
    static constexpr eng::Color kText{1, 1, 1, 1};
    // Figures worth a glance (coins, places, records): light too, in the accent's warm tone.
    static constexpr eng::Color kHighlight{1.0f, 0.8f, 0.25f, 1};
    static constexpr eng::Color kMuted{0.72f, 0.78f, 0.9f, 1};  // secondary lines
    // The dark edge of text over the world and of captions on coloured buttons.
    static constexpr eng::Color kInk{0.02f, 0.03f, 0.07f, 0.92f};
    static constexpr eng::Color kShadow{0, 0, 0, 0.38f};
    static constexpr eng::Color kRim{1, 1, 1, 0.14f};  // a panel's light edge
};

// Rounded corners of buttons and panels, in canvas units.
inline constexpr float kCorner = 22;

// The smaller side of anything a thumb presses, in canvas units: 9 mm on a 6-inch phone of any
// shape from 16:9 to 21:9 (the 21:9 one, 1008x432 CSS pixels at 183 per inch, shows the reference
// at 0.6 and needs 108) with a little to spare. A 9.7-inch 4:3 tablet needs only 59.
inline constexpr float kTouch = 112;

// With `navigation` the canvas's buttons also answer the arrow keys and the controller's d-pad.
eng::SceneObject& Canvas(eng::Engine& e, const std::string& name, int sortOrder = 0, bool navigation = true);
// A rect object under `parent`, placed at an anchor point of the parent with a size.
eng::SceneObject& Node(eng::Engine& e, const std::string& name, eng::Transform& parent, eng::Vec2 anchor,
                       eng::Vec2 position, eng::Vec2 size);
// A full-size panel with a background (alpha 0 for an invisible grouping panel).
eng::SceneObject& Panel(eng::Engine& e, const std::string& name, eng::Transform& parent,
                        const eng::Color& background);
eng::Text& Label(eng::Engine& e, const std::string& name, eng::Transform& parent, eng::Vec2 anchor,
                 eng::Vec2 position, eng::Vec2 size, const std::string& text, float fontSize,
                 const eng::Color& color = Theme::kText, eng::TextAlign align = eng::TextAlign::MiddleCenter);
// A button with a centred label; the label is the button's child (found by "first text label").
eng::Button& Button(eng::Engine& e, const std::string& name, eng::Transform& parent, eng::Vec2 anchor,
                    eng::Vec2 position, eng::Vec2 size, const std::string& label,
                    const eng::Color& color = Theme::kButton, float fontSize = 34);
eng::Slider& Bar(eng::Engine& e, const std::string& name, eng::Transform& parent, eng::Vec2 anchor,
                 eng::Vec2 position, eng::Vec2 size, const eng::Color& fill);
eng::Image& Box(eng::Engine& e, const std::string& name, eng::Transform& parent, eng::Vec2 anchor,
                eng::Vec2 position, eng::Vec2 size, const eng::Color& color);

// The kit's looks, for what is built by hand: a rounded plate with a light rim and a soft shadow;
// a button's face (rounded, lit from above, a darker rim, a shadow); text with a dark edge that
// reads over anything (its width follows the font size).
void PlateLook(eng::Image& image, float corner = kCorner);
void ButtonLook(eng::Image& image, float corner = kCorner);
eng::Text& Outlined(eng::Text& text);

// A modal dialog: a dimmed full-screen panel that takes every touch, with a centred box and a title.
struct DialogParts {
    eng::SceneObject* root = nullptr;  // show and hide this
    eng::Transform* box = nullptr;     // the dialog's content goes here
};
DialogParts Dialog(eng::Engine& e, const std::string& name, eng::Transform& parent, eng::Vec2 size,
                   const std::string& title);

// The strip near the top of a screen that says when progress is not being saved (SaveStatusLine),
// `top` canvas units down: below the screen's title and its top row of buttons.
void SaveStatus(eng::Engine& e, eng::Transform& canvas, float top = 0);

// The clip every kit button clicks with, one per engine. The kit knows no sound bank: the game's
// scenes set it when they are registered; without it the buttons work in silence.
eng::AudioClipPtr& ClickClip(eng::Engine& e);

// Wires a click to an operation, with the interface click sound (while sound is on); the listener
// dies with `owner`.
void OnClick(eng::Button& b, const eng::Object& owner, std::function<void()> fn);
// The same without the click, for driving controls (the missiles): the race makes their sounds.
void OnControl(eng::Button& b, const eng::Object& owner, std::function<void()> fn);
// Wires press and release of a held button.
void OnHold(eng::Button& b, const eng::Object& owner, std::function<void()> down, std::function<void()> up);
// Shows `show` and hides `hide` on a click (scene wiring of panels the code leaves alone).
void Switches(eng::Button& b, const eng::Object& owner, eng::SceneObject* show, eng::SceneObject* hide);

}  // namespace screens::ui
