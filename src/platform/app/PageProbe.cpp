/*
 * Answers a page script's text questions about the running engine with JSON, and passes the page's
 * interruptions to the input service. ExposeToPage stores the engine in a global, which the
 * exported C functions read, since a call from the page carries no engine of its own. A query is
 * split into a verb and an object name, the object is looked up, and the reply is dumped to a
 * string. Outside the browser only an empty ExposeToPage is built.
 */
#include "platform/app/PageProbe.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#endif

namespace eng {

#ifdef __EMSCRIPTEN__

namespace {

// Null until ExposeToPage runs, and both exported functions check for that. It is a plain pointer,
// so the engine must outlive later calls from the page.
Engine* g_engine = nullptr;

SceneObject* FindNamed(Engine& engine, std::string_view what) {
    constexpr std::string_view kTag = "tag:";
    if (what.substr(0, kTag.size()) == kTag) return engine.FindWithTag(what.substr(kTag.size()));
    return engine.Find(what);
}

nlohmann::json Answer(Engine& engine, std::string_view query) {
    const size_t space = query.find(' ');
    // Only the first space splits, so an object name may hold spaces. With no space, as in
    // "scene", the verb is the whole query and the name is empty.
    const std::string_view verb = query.substr(0, space);
    const std::string_view what =
        space == std::string_view::npos ? std::string_view() : query.substr(space + 1);
    if (verb == "scene")
        return {{"scene", engine.scenes().activeScene()}, {"loading", engine.scenes().loading()}};
    // The lookup comes before the verb is checked, so an unknown verb reports its error only when
    // the object exists; otherwise the answer is found: false.
    SceneObject* o = FindNamed(engine, what);
    if (!o) return {{"found", false}};
    if (verb == "rect") {
        const UiRect* r = o->GetComponent<UiRect>();
        if (!r) return {{"found", false}};
        const Rect px = r->ScreenRect();
        const Button* b = o->GetComponent<Button>();
        // A rect outside a canvas reports a screen of 0 by 0, and an object without a Button
        // reports interactable as false.
        const Vec2 screen = r->canvas() ? r->canvas()->screenSize() : Vec2(0.0f);
        return {{"found", true},       {"x", px.min.x},
                {"y", px.min.y},       {"w", px.size().x},
                {"h", px.size().y},    {"screenW", screen.x},
                {"screenH", screen.y}, {"interactable", b && b->interactable}};
    }
    if (verb == "text") {
        const Text* t = o->GetComponentInChildren<Text>();
        if (!t) return {{"found", false}};
        // "text" as the game wrote it, "shown" as the screen draws it (in the player's language).
        UiSystem* ui = engine.TryService<UiSystem>();
        return {{"found", true}, {"text", t->text}, {"shown", ui ? std::string(ui->Shown(*t)) : t->text}};
    }
    if (verb == "position") {
        const Vec3 p = o->transform().position();
        return {{"found", true}, {"x", p.x}, {"y", p.y}, {"z", p.z}};
    }
    return {{"error", "unknown question '" + std::string(verb) + "'"}};
}

}  // namespace

void ExposeToPage(Engine& engine) {
    g_engine = &engine;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* kart_probe(const char* query) {
    // Static, so the returned pointer stays valid after the call; the next call overwrites it, so
    // a caller must copy the text first.
    static std::string answer;
    answer =
        g_engine ? Answer(*g_engine, query ? query : "").dump() : R"({"error":"the game has not started"})";
    return answer.c_str();
}

// The page lost the player (hidden, blurred, turned to portrait, its picture lost): called from
// the page's event, between frames, so a race pauses before the next frame's time passes.
extern "C" EMSCRIPTEN_KEEPALIVE void kart_interrupt() {
    if (!g_engine) return;
    if (Input* input = g_engine->TryService<Input>()) input->Interrupt();
}

#else

void ExposeToPage(Engine&) {}

#endif

}  // namespace eng
