#include "screens/UiKit.h"

#include "platform/ui/UiNavigation.h"
#include "progress/SaveStatusLine.h"
#include "progress/ScreenSounds.h"

namespace screens::ui {

using eng::Vec2;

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
    o.AddComponent<eng::Image>().color = color;
    auto& b = o.AddComponent<eng::Button>();
    if (!label.empty()) {
        eng::SceneObject& l = e.CreateObject(name + "Label", &o.transform());
        l.AddComponent<eng::UiRect>().Stretch(4);
        auto& t = l.AddComponent<eng::Text>();
        t.text = label;
        t.fontSize = fontSize;
        t.color = color.a < 0.5f ? Theme::kText : Theme::kDarkText;
    }
    return b;
}

eng::Slider& Bar(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor, Vec2 position,
                 Vec2 size, const eng::Color& fill) {
    eng::SceneObject& o = Node(e, name, parent, anchor, position, size);
    auto& s = o.AddComponent<eng::Slider>();
    s.fillColor = fill;
    return s;
}

eng::Image& Box(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor, Vec2 position,
                Vec2 size, const eng::Color& color) {
    eng::SceneObject& o = Node(e, name, parent, anchor, position, size);
    auto& img = o.AddComponent<eng::Image>();
    img.color = color;
    return img;
}

DialogParts Dialog(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 size,
                   const std::string& title) {
    static constexpr eng::Color kDim{0, 0, 0, 0.55f};
    static constexpr eng::Color kBox{0.1f, 0.13f, 0.22f, 0.97f};
    DialogParts d;
    d.root = &Panel(e, name, parent, kDim);
    d.root->AddComponent<eng::UiNavigation>();  // shown over its screen, the dialog takes the keys
    eng::Image& box = Box(e, name + "Box", d.root->transform(), {0.5f, 0.5f}, Vec2(0.0f), size, kBox);
    d.box = &box.transform();
    Label(e, name + "Title", *d.box, {0.5f, 1}, {0, 16}, {size.x - 40, 56}, title, 40);
    return d;
}

void SaveStatus(eng::Engine& e, eng::Transform& canvas, float top) {
    static constexpr eng::Color kWarning{0.55f, 0.08f, 0.06f, 0.92f};
    // Along the top edge, above the coin labels, drawn over whatever is shown.
    const Vec2 size{760, 38};
    eng::SceneObject& holder = Node(e, "SaveStatus", canvas, {0.5f, 1}, {0, top}, size);
    auto& line = holder.AddComponent<SaveStatusLine>();
    eng::Image& strip =
        Box(e, "SaveStatusStrip", holder.transform(), {0.5f, 0.5f}, Vec2(0.0f), size, kWarning);
    line.strip = &strip.object();
    line.text =
        &Label(e, "SaveStatusText", strip.transform(), {0.5f, 0.5f}, Vec2(0.0f), size - Vec2(16, 4), "", 26);
}

namespace {
struct Clicks {
    eng::AudioClipPtr clip;
};
}  // namespace

eng::AudioClipPtr& ClickClip(eng::Engine& e) {
    return e.Local<Clicks>().clip;
}

void OnClick(eng::Button& b, const eng::Object& owner, std::function<void()> fn) {
    // The click first: the operation may leave the screen, and the click goes on regardless.
    eng::Engine* engine = &b.engine();
    b.onClick.AddListener(owner, [engine, fn = std::move(fn)] {
        screen::PlayInterfaceClick(*engine, ClickClip(*engine));
        fn();
    });
}

void OnControl(eng::Button& b, const eng::Object& owner, std::function<void()> fn) {
    b.onClick.AddListener(owner, std::move(fn));
}

void OnHold(eng::Button& b, const eng::Object& owner, std::function<void()> down, std::function<void()> up) {
    b.onPress.AddListener(owner, std::move(down));
    b.onRelease.AddListener(owner, std::move(up));
}

void Switches(eng::Button& b, const eng::Object& owner, eng::SceneObject* show, eng::SceneObject* hide) {
    eng::Ref<eng::SceneObject> shown = show, hidden = hide;
    OnClick(b, owner, [shown, hidden] {
        if (hidden) hidden->SetActive(false);
        if (shown) shown->SetActive(true);
    });
}

}  // namespace screens::ui
