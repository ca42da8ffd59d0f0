#include "platform/app/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <iostream>
#include <memory>

namespace eng {

#ifdef __EMSCRIPTEN__

namespace {

// The main thread's time in each frame, for the page's benchmark: the last frames' milliseconds
// in Module.kartFrameMs (a ring of 1200), their count in Module.kartFrameCount.
// clang-format off
EM_JS(void, kart_note_frame, (double ms), {
    var ring = Module.kartFrameMs || (Module.kartFrameMs = []);
    var n = Module.kartFrameCount = (Module.kartFrameCount || 0) + 1;
    ring[(n - 1) % 1200] = ms;
});

EM_JS(void, kart_first_frame, (), {
    Module.kartFirstFrameAt = performance.now();
    window.dispatchEvent(new Event("kart-first-frame"));
});
// clang-format on

void BrowserFrame(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    const double start = emscripten_get_now();
    const bool more = (*frame)();
    kart_note_frame(emscripten_get_now() - start);
    if (!more) {
        emscripten_cancel_main_loop();
        delete frame;
    }
}

}  // namespace

void MarkFirstFrameDrawn() {
    kart_first_frame();
}

void PageWarning(const std::string& text) {
    EM_ASM({ console.warn(UTF8ToString($0)); }, text.c_str());
}

void ReportFailedExit(int status) {
    // A plain exit keeps the runtime alive (EXIT_RUNTIME=0) and tells the page nothing.
    if (status != 0) emscripten_force_exit(status);
}

void RunMainLoop(std::function<bool()> frame) {
    // Rate 0: the browser's requestAnimationFrame paces the frames (the display's refresh).
    emscripten_set_main_loop_arg(BrowserFrame, new std::function<bool()>(std::move(frame)), 0, 0);
}

#else

void RunMainLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

void MarkFirstFrameDrawn() {}

void PageWarning(const std::string& text) {
    std::cerr << text << '\n';
}

void ReportFailedExit(int) {}

#endif

}  // namespace eng
