/*
 * Flattens the canvas trees into nodes_, a list of widgets in draw order with their resolved
 * rects, opacity and placement, and uses it both for touches and for drawing. BeginFrame turns
 * pointer events into Press, Release and Click, with captures_ remembering which button each
 * finger holds, and then updates the hovered areas. BuildDrawList collects afresh and converts the
 * nodes into draw items, taking label texts from a translation cache. The nodes hold plain
 * pointers, so the list has to be collected again once handlers may have changed the tree.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/ComponentRegistry.h"
#include "platform/ui/TextTable.h"
#include "platform/ui/UiAppear.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/Widgets.h"

namespace eng {

void UiSystem::SetScreenSize(Vec2 pixels) {
    // A size with a zero or negative side is ignored and the last good one stays, which keeps the
    // canvas scales usable.
    if (pixels.x > 0 && pixels.y > 0) screen_ = pixels;
}

void UiSystem::Collect(Engine& engine) {
    nodes_.clear();
    // A copy, so sorting leaves the registry in enable order; the stable sort then keeps that
    // order among canvases of equal sortOrder.
    std::vector<UiCanvas*> canvases = ComponentRegistry<UiCanvas>::Of(engine).items();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortOrder < b->sortOrder; });
    for (UiCanvas* c : canvases) {
        // A canvas nested in another canvas's tree is drawn by the outer one.
        if (Transform* p = c->transform().parent())
            if (p->object().GetComponentInParent<UiCanvas>()) continue;
        // Only outermost canvases start a walk, so the sortOrder of a nested one does not affect
        // the drawing.
        Walk(c->transform(), 1.0f, true, c->ScaleFor(screen_), {});
    }
}

// Adds an object's widgets before those of its children, so later nodes lie on top. The inherited
// values are passed by copy: what an object changes reaches its subtree but not its siblings.
void UiSystem::Walk(Transform& t, float alpha, bool blocks, float unit, Placement placement) {
    SceneObject& o = t.object();
    // Returning here leaves out the whole subtree, including objects already due for destruction.
    if (!o.activeInHierarchy() || o.destroyRequested()) return;
    if (CanvasGroup* g = o.GetComponent<CanvasGroup>()) {
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Blocking works alike, as one group
        // that lets touches through does so for everything below it.
        alpha *= math::Clamp01(g->alpha);
        blocks = blocks && g->blocksRaycasts;
    }
    if (const UiCanvas* inner = o.GetComponent<UiCanvas>()) unit = inner->ScaleFor(screen_);
    if (UiRect* r = o.GetComponent<UiRect>()) {
        // The node keeps this laid-out rect, which hit tests use; shrinking goes into placement
        // only, so a pressed button does not slip from under the finger at its edge.
        Rect rect = r->ScreenRect();
        // Drawn moved, not laid out moved: an entrance and a pressed button shrink about their
        // centre, with everything on them.
        if (const UiAppear* a = o.GetComponent<UiAppear>(); a && a->isActiveAndEnabled()) {
            alpha *= math::Clamp01(a->alpha());
            if (a->scale() != 1) placement = placement.Around(rect.center(), a->scale());
        }
        if (const Button* pb = o.GetComponent<Button>(); pb && pb->isActiveAndEnabled())
            if (const float depth = pb->pressDepth(); depth > 0)
                placement = placement.Around(rect.center(), math::Lerp(1.0f, pb->pressScale, depth));
        // Draw order on one object: the slider's bar, the image, then the label.
        if (Slider* s = o.GetComponent<Slider>(); s && s->isActiveAndEnabled()) {
            s->UpdateFill();
            // The false means the bar itself takes no touch.
            nodes_.push_back({s, rect, alpha, false, unit, placement});
        }
        // A button or area without a drawn image is still a touch target of its own rect.
        Image* img = o.GetComponent<Image>();
        if (img && !img->isActiveAndEnabled()) img = nullptr;
        // With an active image the button gets no node of its own: the image takes the touch and
        // HitTest climbs from it to the button. With raycastTarget off, the button is reached only
        // through other targets on or below it.
        if (img) nodes_.push_back({img, rect, alpha, blocks && img->raycastTarget, unit, placement});
        Button* b = o.GetComponent<Button>();
        if (b && !b->isActiveAndEnabled()) b = nullptr;
        if (b && !img) nodes_.push_back({b, rect, alpha, blocks, unit, placement});
        PointerArea* area = o.GetComponent<PointerArea>();
        if (area && area->isActiveAndEnabled() && !img && !b)
            nodes_.push_back({area, rect, alpha, blocks, unit, placement});
        if (Text* txt = o.GetComponent<Text>(); txt && txt->isActiveAndEnabled())
            nodes_.push_back({txt, rect, alpha, blocks && txt->raycastTarget, unit, placement});
    }
    for (Transform* c : t.children()) Walk(*c, alpha, blocks, unit, placement);
}

// Searches from the last drawn node back, so what is seen on top wins.
Component* UiSystem::TopTarget(Vec2 pixel) {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->blocks && it->rect.Contains(pixel)) return it->widget;
    return nullptr;
}

Button* UiSystem::HitTest(Vec2 pixel) {
    // The topmost target takes the touch; it goes to the nearest button at or above it.
    Component* top = TopTarget(pixel);
    Button* b = top ? top->GetComponentInParent<Button>() : nullptr;
    // A disabled button, or a blocking image with no button above it, still absorbs the touch: the
    // search does not go on to buttons underneath.
    return b && b->IsInteractable() ? b : nullptr;
}

void UiSystem::UpdateHover(Engine& engine, const Input& input) {
    std::vector<Ref<PointerArea>> now;
    auto over = [&](Vec2 p) {
        Component* top = TopTarget(p);
        if (PointerArea* a = top ? top->GetComponentInParent<PointerArea>() : nullptr) {
            // The mouse and several fingers can be over one area, which is entered just once.
            if (std::find(now.begin(), now.end(), Ref<PointerArea>(a)) == now.end()) now.emplace_back(a);
        }
    };
    if (input.mousePresent()) over(input.mousePosition());
    for (const Touch& t : input.touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) over(t.position);
    // Areas left are told before those entered. A reference whose area is gone is skipped.
    for (const Ref<PointerArea>& a : hovered_)
        if (a && std::find(now.begin(), now.end(), a) == now.end())
            engine.Guard([&] { a->SetHovered(false); });
    // Areas that stay hovered get this call again each time, not only on entering.
    for (const Ref<PointerArea>& a : now) engine.Guard([&] { a->SetHovered(true); });
    hovered_ = std::move(now);
}

Button* UiSystem::ButtonAt(Vec2 pixel) {
    // Collected here because the caller may ask at a moment when the nodes are out of date.
    Collect(*engine_);
    return HitTest(pixel);
}

void UiSystem::PointerDown(int fingerId, Vec2 pos) {
    Button* b = HitTest(pos);
    // No capture is made for a touch that starts on no button, so lifting it clicks nothing.
    if (!b) return;
    captures_.push_back({fingerId, Ref<Button>(b)});
    // Each event is one callback under the failure rule: a throwing listener does not stop the
    // other pointers' events.
    engine_->Guard([&] { b->Press(); });
}

void UiSystem::PointerUp(int fingerId, Vec2 pos, bool canceled) {
    auto it = std::find_if(captures_.begin(), captures_.end(),
                           [&](const Capture& c) { return c.fingerId == fingerId; });
    if (it == captures_.end()) return;
    // The reference is copied and the capture erased before any callback runs, so a handler meets
    // no stale capture. The copy is tested again after Release, which may have destroyed the
    // button.
    Ref<Button> b = it->button;
    captures_.erase(it);
    Button* btn = b.get();
    if (!btn) return;
    engine_->Guard([&] { btn->Release(); });
    // Click only when lifted over the same button; the release may have changed the screen.
    if (!canceled && b && HitTest(pos) == btn) engine_->Guard([&] { btn->Click(); });
}

// Lets a finger slide between buttons that have followsFinger set: going from one to the next
// releases the first and presses the second without a click, and lifting there clicks the second.
// Returns true when the held button changed, which tells BeginFrame to collect again.
bool UiSystem::PointerMove(int fingerId, Vec2 pos) {
    auto it = std::find_if(captures_.begin(), captures_.end(),
                           [&](const Capture& c) { return c.fingerId == fingerId; });
    Button* held = it == captures_.end() ? nullptr : it->button.get();
    // An ordinary button keeps its finger until it is lifted, wherever it moves.
    if (held && !held->followsFinger) return false;
    Button* under = HitTest(pos);
    if (under && !under->followsFinger) under = nullptr;
    // Covers both staying on the same button and being over none with none held.
    if (under == held) return false;
    if (it != captures_.end()) captures_.erase(it);
    if (held) engine_->Guard([&] { held->Release(); });
    if (under) {
        captures_.push_back({fingerId, Ref<Button>(under)});
        engine_->Guard([&] { under->Press(); });
    }
    return true;
}

void UiSystem::BeginFrame(Engine& engine) {
    Input* input = engine.TryService<Input>();
    if (!input) return;
    input->Update(engine);
    if (input->hasScreen()) screen_ = input->screenSize();
    // Areas still marked as hovered count even when none is registered any more, so that they get
    // their SetHovered(false).
    const bool areas = !ComponentRegistry<PointerArea>::Of(engine).items().empty() || !hovered_.empty();
    // Without events or areas the tree walk is saved for this frame.
    if (input->pointerEvents().empty() && !areas) return;
    Collect(engine);
    for (const PointerEvent& e : input->pointerEvents()) {
        switch (e.type) {
            case PointerEvent::Type::Down:
                PointerDown(e.fingerId, e.position);
                break;
            case PointerEvent::Type::Up:
                PointerUp(e.fingerId, e.position, false);
                break;
            case PointerEvent::Type::Cancel:
                PointerUp(e.fingerId, e.position, true);
                break;
            case PointerEvent::Type::Move:
                // Most moves change no button: no new look at the screen for those.
                if (!PointerMove(e.fingerId, e.position)) continue;
                break;
        }
        // Handlers may show or hide panels; later events see the new screen.
        Collect(engine);
    }
    if (areas) UpdateHover(engine, *input);
}

// The result is a view into the label's own text or into the cache, so it is good only until that
// text changes or the cache is cleared.
std::string_view UiSystem::Shown(const Text& text) {
    const TextTable* table = nullptr;
    if (const TextLanguage* language = engine_->TryService<TextLanguage>()) table = language->active();
    // The cached texts belong to one table; after a change of language they would be wrong, so the
    // cache starts again.
    if (table != translatedBy_) {
        translated_.clear();
        translatedBy_ = table;
    }
    if (!table) return text.text;
    auto it = translated_.find(text.text);
    if (it == translated_.end()) it = translated_.emplace(text.text, table->Translate(text.text)).first;
    return it->second;
}

namespace {

// Lengths go from canvas units to pixels: a corner radius of 8 at 1.5 pixels per unit becomes 12.
UiDrawShape InPixels(const UiShape& s, float unit) {
    UiDrawShape d;
    d.radius = s.cornerRadius * unit;
    d.outline = s.outlineWidth * unit;
    d.outlineColor = s.outlineColor;
    d.shade = s.shade;
    return d;
}

// The shape's shadow, when it has one, drawn before it.
void AddShadow(std::vector<UiDrawItem>& out, const UiDrawItem& item, const UiShape& s, float unit,
               float alpha) {
    if (s.shadowColor.a <= 0) return;
    // Starts as a copy to keep the item's draw scale and offset, so the shadow shrinks and moves
    // along with its shape.
    UiDrawItem shadow = item;
    shadow.texture = nullptr;
    shadow.rect.min += s.shadowOffset * unit;
    shadow.rect.max += s.shadowOffset * unit;
    // Drops the outline and shade; only the rounded corners and the blur, at least one pixel, are
    // set again.
    shadow.shape = {};
    shadow.shape.radius = s.cornerRadius * unit;
    shadow.shape.blur = std::max(1.0f, s.shadowBlur * unit);
    shadow.color = s.shadowColor;
    shadow.color.a *= alpha;
    out.push_back(shadow);
}

}  // namespace

void UiSystem::BuildDrawList(std::vector<UiDrawItem>& out) {
    // Texts made per frame (timers, counts) would grow the cache without end; it is cheap to refill,
    // and only here, before any label points into it.
    constexpr size_t kMaxCached = 512;
    if (translated_.size() > kMaxCached) translated_.clear();
    out.clear();
    // The tree may have changed since BeginFrame collected it.
    Collect(*engine_);
    for (const Node& n : nodes_) {
        UiDrawItem item;
        item.rect = n.rect;
        item.drawScale = n.placement.scale;
        item.drawOffset = n.placement.offset;
        // Nodes that are there only as touch targets match none of these branches and add nothing
        // to the list.
        if (auto* img = dynamic_cast<Image*>(n.widget)) {
            Color c = img->color;
            if (Button* b = img->GetComponent<Button>()) {
                // The tint multiplies channel by channel, so a white one leaves the image's colour
                // as it is.
                Color t = b->tint();
                c = Color(c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a);
            }
            // Called before the image is added, so the shadow lies beneath it. The opacity is
            // passed separately because the item has no colour yet.
            AddShadow(out, item, img->shape, n.unit, n.alpha);
            c.a *= n.alpha;
            item.color = c;
            item.texture = img->texture;
            item.shape = InPixels(img->shape, n.unit);
            item.shape.outlineColor.a *= n.alpha;
            out.push_back(item);
        } else if (auto* txt = dynamic_cast<Text*>(n.widget)) {
            if (txt->text.empty()) continue;
            item.kind = UiDrawItem::Kind::Text;
            item.text = txt;
            item.label = Shown(*txt);
            item.color = txt->color;
            item.color.a *= n.alpha;
            item.pixelFontSize = txt->fontSize * n.unit;
            if (txt->outlineWidth > 0) {
                item.textOutline = txt->outlineWidth * n.unit;
                item.textOutlineColor = txt->outlineColor;
                item.textOutlineColor.a *= n.alpha;
            }
            out.push_back(item);
        } else if (auto* s = dynamic_cast<Slider*>(n.widget)) {
            AddShadow(out, item, s->shape, n.unit, n.alpha);
            item.color = s->backgroundColor;
            item.color.a *= n.alpha;
            item.shape = InPixels(s->shape, n.unit);
            item.shape.outlineColor.a *= n.alpha;
            out.push_back(item);
            // With a fillRect set, no fill item is made here.
            if (!s->fillRect) {
                UiDrawItem fill = item;
                // For a bar from x 100 to 300 at value 0.25 the fill ends at 150. With a rim of 2
                // it starts at 102, and at full value its end is cut back from 300 to 298.
                fill.rect.max.x = n.rect.min.x + n.rect.size().x * s->normalizedValue();
                fill.color = s->fillColor;
                fill.color.a *= n.alpha;
                // The rim is the bar's; the fill keeps inside it.
                const float inset = fill.shape.outline;
                fill.shape.outline = 0;
                fill.rect.min += Vec2(inset);
                fill.rect.max -= Vec2(0, inset);
                fill.rect.max.x = std::min(fill.rect.max.x, n.rect.max.x - inset);
                // Smaller by the rim's width, so the fill's corners run parallel to the bar's.
                fill.shape.radius = std::max(0.0f, fill.shape.radius - inset);
                // Near zero the fill would end at or before its inset start, so it is left out.
                if (fill.rect.max.x > fill.rect.min.x) out.push_back(fill);
            }
        }
    }
}

}  // namespace eng
