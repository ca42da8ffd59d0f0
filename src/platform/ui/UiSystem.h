#pragma once
// The UI service: at the start of each frame it turns this frame's pointer events (touches and the
// left mouse button, which acts as one finger) into button presses, releases and clicks; for
// drawing it lists the visible widgets of every canvas in draw order.
//
// Install it after Input (it also prepares the input state itself if Input was installed later).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiRect.h"

namespace eng {

class Button;
class PointerArea;
class Image;
class Text;
class Slider;
class UiCanvas;

// A drawn rectangle's shape in screen pixels (UiShape scaled to the screen).
struct UiDrawShape {
    float radius = 0;
    float outline = 0;
    Color outlineColor{0, 0, 0, 0};
    float shade = 0;
    float blur = 0;  // a shadow's softness; 0 for a crisp edge
    bool plain() const { return radius <= 0 && outline <= 0 && shade == 0 && blur <= 0; }
};

// One thing to draw, in screen pixels (origin bottom-left), in back-to-front order.
struct UiDrawItem {
    enum class Kind : uint8_t { Quad, Text };
    Kind kind = Kind::Quad;
    Rect rect;
    Color color;  // alpha already includes every CanvasGroup above
    std::shared_ptr<Texture> texture;
    UiDrawShape shape;  // a quad's corners, rim and softness
    const Text* text = nullptr;
    std::string_view label;  // what the text shows: its string, or its translation
    float pixelFontSize = 0;
    float textOutline = 0;  // pixels
    Color textOutlineColor{0, 0, 0, 0};
    // Where an entrance or a pressed button above it draws it: pixel p goes to p * drawScale +
    // drawOffset. `rect` stays where the layout puts it, where touches find it.
    float drawScale = 1;
    Vec2 drawOffset{0.0f};
};

class UiSystem final : public System {
public:
    explicit UiSystem(Engine& engine) : engine_(&engine) {}

    // The screen in pixels; the window updates it, headless runs keep the 1280x720 default.
    Vec2 screenSize() const { return screen_; }
    void SetScreenSize(Vec2 pixels);

    // The topmost button that a touch at `pixel` would press, or nullptr (also when the topmost
    // thing there is a panel that blocks touches, or the button does not react).
    Button* ButtonAt(Vec2 pixel);
    // Every visible widget in draw order; texts in the engine's TextLanguage.
    void BuildDrawList(std::vector<UiDrawItem>& out);
    // What a label shows in the engine's TextLanguage (its own text without a table).
    std::string_view Shown(const Text& text);

    void BeginFrame(Engine& engine) override;

private:
    // Pixel p drawn at p * scale + offset.
    struct Placement {
        float scale = 1;
        Vec2 offset{0.0f};
        // The same, then shrunk by k about `centre`.
        Placement Around(Vec2 centre, float k) const {
            return {scale * k, offset + centre * (scale * (1 - k))};
        }
    };
    struct Node {
        Component* widget;  // Image, Text, Slider or Button
        Rect rect;
        float alpha;
        bool blocks;  // a touch target
        float unit;   // pixels per canvas unit
        Placement placement;
    };
    struct Capture {
        int fingerId;
        Ref<Button> button;
    };
    void Collect(Engine& engine);
    void Walk(Transform& t, float alpha, bool blocks, float unit, Placement placement);
    Button* HitTest(Vec2 pixel);
    void PointerDown(int fingerId, Vec2 pos);
    void PointerUp(int fingerId, Vec2 pos, bool canceled);
    // True when a button was let go or pressed.
    bool PointerMove(int fingerId, Vec2 pos);
    void UpdateHover(Engine& engine, const class Input& input);
    Component* TopTarget(Vec2 pixel);

    Engine* engine_;
    Vec2 screen_{1280.0f, 720.0f};
    std::vector<Node> nodes_;
    std::vector<Capture> captures_;
    std::vector<Ref<PointerArea>> hovered_;
    // Translations made so far, by source text, for the table they came from.
    std::unordered_map<std::string, std::string> translated_;
    const void* translatedBy_ = nullptr;
};

}  // namespace eng
