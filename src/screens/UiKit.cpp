/*
 * Builds the screens' widgets in code and wires their buttons. Node creates a placed rectangle;
 * Label, Button, Bar and Box add their component to one, and Dialog assembles a dimmed panel, a
 * box and a title from these. Builders return references, so callers can adjust a widget after
 * creation. Button handlers go through OnClick when they should sound and OnControl or OnHold when
 * they should not; the click clip is shared per engine.
 */
#include "screens/UiKit.h"

#include <algorithm>

#include "platform/ui/UiAppear.h"
#include "platform/ui/UiNavigation.h"
#include "progress/SaveStatusLine.h"
#include "progress/ScreenSounds.h"

namespace screens::ui {

using eng::Vec2;

// Sets only the shape; the image's fill colour stays the caller's.
void PlateLook(eng::Image& image, float corner) {
    image.shape.cornerRadius = corner;
    image.shape.outlineWidth = 2;
    image.shape.outlineColor = Theme::kRim;
    image.shape.shadowColor = Theme::kShadow;
    image.shape.shadowOffset = {0, -6};
    image.shape.shadowBlur = 16;
}

// Call this after image.color is set, because the edge is computed from it once. A later colour
// change keeps the old edge until this runs again.
void ButtonLook(eng::Image& image, float corner) {
    const eng::Color& c = image.color;
    image.shape.cornerRadius = corner;
    image.shape.shade = 0.16f;
    // A darker edge of its own colour: the face stands off a background of the same hue.
    image.shape.outlineWidth = 2.5f;
    // A face of (1, 0.5, 0.2, 0.9) gets an edge of (0.55, 0.275, 0.11), and its alpha of 1.1 is
    // capped at 1.
    image.shape.outlineColor = eng::Color(c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, std::min(1.0f, c.a + 0.2f));
    image.shape.shadowColor = Theme::kShadow;
    image.shape.shadowOffset = {0, -5};
    image.shape.shadowBlur = 10;
}

eng::Text& Outlined(eng::Text& text) {
    // The outline follows the font size within limits: size 56 gives 3.36, size 16 is raised from
    // 0.96 to 1.2, and size 100 is cut from 6 to 4. Set fontSize first, since it is read only
    // here.
    text.outlineWidth = std::clamp(text.fontSize * 0.06f, 1.2f, 4.0f);
    text.outlineColor = Theme::kInk;
    return text;
}

// Pass `navigation` for a screen that is itself driven by keys; Dialog adds its own UiNavigation
// to its root.
eng::SceneObject& Canvas(eng::Engine& e, const std::string& name, int sortOrder, bool navigation) {
    eng::SceneObject& o = e.CreateObject(name);
    auto& canvas = o.AddComponent<eng::UiCanvas>();
    canvas.sortOrder = sortOrder;
    // Layouts are made on the 1280x720 reference: other screen shapes only add room around them.
    canvas.expand = true;
    o.AddComponent<eng::UiRect>().Stretch();
    if (navigation) o.AddComponent<eng::UiNavigation>();
    return o;
}

eng::SceneObject& Node(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor,
                       Vec2 position, Vec2 size) {
    eng::SceneObject& o = e.CreateObject(name, &parent);
    o.AddComponent<eng::UiRect>().Place(anchor, position, size);
    return o;
}

// A background with zero alpha gets no Image at all, so callers cannot count on finding one on the
// panel.
eng::SceneObject& Panel(eng::Engine& e, const std::string& name, eng::Transform& parent,
                        const eng::Color& background) {
    eng::SceneObject& o = e.CreateObject(name, &parent);
    o.AddComponent<eng::UiRect>().Stretch();
    if (background.a > 0) o.AddComponent<eng::Image>().color = background;
    return o;
}

eng::Text& Label(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor, Vec2 position,
                 Vec2 size, const std::string& text, float fontSize, const eng::Color& color,
                 eng::TextAlign align) {
    eng::SceneObject& o = Node(e, name, parent, anchor, position, size);
    auto& t = o.AddComponent<eng::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    return t;
}

eng::Button& Button(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor,
                    Vec2 position, Vec2 size, const std::string& label, const eng::Color& color,
                    float fontSize) {
    eng::SceneObject& o = Node(e, name, parent, anchor, position, size);
    auto& face = o.AddComponent<eng::Image>();
    face.color = color;
    // The corner is capped at 0.3 of the shorter side, so small buttons keep straight edges: a
    // side of 40 allows at most 12.
    ButtonLook(face, std::min(kCorner, std::min(size.x, size.y) * 0.3f));
    auto& b = o.AddComponent<eng::Button>();
    // Pressed, the face sinks and darkens a little; the press animation does the rest.
    b.pressedColor = eng::Color(0.85f, 0.85f, 0.85f, 1);
    // An empty label creates no Text child. The settings panel looks that child up and
    // dereferences it, so a button whose caption changes needs a non-empty one from the start.
    if (!label.empty()) {
        eng::SceneObject& l = e.CreateObject(name + "Label", &o.transform());
        l.AddComponent<eng::UiRect>().Stretch(4);
        auto& t = l.AddComponent<eng::Text>();
        t.text = label;
        t.fontSize = fontSize;
        t.color = Theme::kText;
        Outlined(t);
    }
    return b;
}

// Range and value are left to the caller; the volume rows set both.
eng::Slider& Bar(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor, Vec2 position,
                 Vec2 size, const eng::Color& fill) {
    eng::SceneObject& o = Node(e, name, parent, anchor, position, size);
    auto& s = o.AddComponent<eng::Slider>();
    s.fillColor = fill;
    s.backgroundColor = eng::Color(0.02f, 0.03f, 0.07f, 0.7f);
    // Half the height as radius gives round ends: a bar 44 high gets 22.
    s.shape.cornerRadius = size.y * 0.5f;
    s.shape.outlineWidth = 2;
    s.shape.outlineColor = eng::Color(1, 1, 1, 0.22f);
    return s;
}

// The image keeps its default raycastTarget; callers clear it on decoration such as the title
// band.
eng::Image& Box(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor, Vec2 position,
                Vec2 size, const eng::Color& color) {
    eng::SceneObject& o = Node(e, name, parent, anchor, position, size);
    auto& img = o.AddComponent<eng::Image>();
    img.color = color;
    return img;
}

// Content belongs in the returned `box`, while showing and hiding goes through `root`, which takes
// the dim and the box with it. The root is not switched off here: a dialog that should start
// hidden is deactivated by its builder, as the controls and driving pages are.
DialogParts Dialog(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 size,
                   const std::string& title) {
    static constexpr eng::Color kDim{0.01f, 0.02f, 0.05f, 0.62f};
    static constexpr eng::Color kBox{0.08f, 0.11f, 0.2f, 0.98f};
    DialogParts d;
    d.root = &Panel(e, name, parent, kDim);
    d.root->AddComponent<eng::UiNavigation>();            // shown over its screen, the dialog takes the keys
    d.root->AddComponent<eng::UiAppear>().fromScale = 1;  // the dim fades in
    eng::Image& box = Box(e, name + "Box", d.root->transform(), {0.5f, 0.5f}, Vec2(0.0f), size, kBox);
    PlateLook(box, 28);
    box.object().AddComponent<eng::UiAppear>();  // and the box grows into place
    d.box = &box.transform();
    // The band ends 82 below the box's top edge (10 + 72), so content placed from the top starts
    // under that; the controls page begins at 84.
    eng::Image& band =
        Box(e, name + "TitleBand", *d.box, {0.5f, 1}, {0, 10}, {size.x - 20, 72}, eng::Color(1, 1, 1, 0.05f));
    band.shape.cornerRadius = 20;
    band.raycastTarget = false;
    Label(e, name + "Title", *d.box, {0.5f, 1}, {0, 16}, {size.x - 40, 56}, title, 40, Theme::kHighlight);
    return d;
}

void SaveStatus(eng::Engine& e, eng::Transform& canvas, float top) {
    static constexpr eng::Color kWarning{0.55f, 0.08f, 0.06f, 0.92f};
    // Drawn over whatever is shown, where each screen has room for it; it never takes a touch.
    const Vec2 size{520, 36};
    // The status component sits on the holder rather than on the strip it is given, so the strip
    // can be switched without switching the component.
    eng::SceneObject& holder = Node(e, "SaveStatus", canvas, {0.5f, 1}, {0, top}, size);
    auto& line = holder.AddComponent<SaveStatusLine>();
    eng::Image& strip =
        Box(e, "SaveStatusStrip", holder.transform(), {0.5f, 0.5f}, Vec2(0.0f), size, kWarning);
    strip.shape.cornerRadius = size.y * 0.5f;
    strip.raycastTarget = false;
    line.strip = &strip.object();
    line.text =
        &Label(e, "SaveStatusText", strip.transform(), {0.5f, 0.5f}, Vec2(0.0f), size - Vec2(16, 4), "", 24);
}

namespace {
struct Clicks {
    eng::AudioClipPtr clip;
};
}  // namespace

// Returns a reference into the engine's own storage, so assigning to it sets the clip for every
// OnClick button of that engine.
eng::AudioClipPtr& ClickClip(eng::Engine& e) {
    return e.Local<Clicks>().clip;
}

// The clip is looked up at the press, not here, so buttons built before it is set still use it.
// `fn` must not be empty: calling an empty std::function throws.
void OnClick(eng::Button& b, const eng::Object& owner, std::function<void()> fn) {
    // The click first: the operation may leave the screen, and the click goes on regardless.
    eng::Engine* engine = &b.engine();
    b.onClick.AddListener(owner, [engine, fn = std::move(fn)] {
        screen::PlayInterfaceClick(*engine, ClickClip(*engine));
        fn();
    });
}

// Adds the handler without the interface click.
void OnControl(eng::Button& b, const eng::Object& owner, std::function<void()> fn) {
    b.onClick.AddListener(owner, std::move(fn));
}

void OnHold(eng::Button& b, const eng::Object& owner, std::function<void()> down, std::function<void()> up) {
    b.onPress.AddListener(owner, std::move(down));
    b.onRelease.AddListener(owner, std::move(up));
}

// Either object may be null: the settings' close button passes no `show` and only hides. The
// handler holds Refs and tests them at the press, and it hides before it shows, so the two are not
// active together during the change.
void Switches(eng::Button& b, const eng::Object& owner, eng::SceneObject* show, eng::SceneObject* hide) {
    eng::Ref<eng::SceneObject> shown = show, hidden = hide;
    OnClick(b, owner, [shown, hidden] {
        if (hidden) hidden->SetActive(false);
        if (shown) shown->SetActive(true);
    });
}

}  // namespace screens::ui
