#pragma once
// The game's frame loop. On the desktop it is a plain loop; in the browser each frame must return
// to the page (which draws it and delivers input), so frames run from the browser's animation
// callback and RunMainLoop returns at once, leaving the loop running after main has returned.
#include <functional>
#include <string>

namespace eng {

// Calls `frame` once per display frame until it returns false. `frame` (and all it captures)
// must outlive main in the browser: keep what it uses on the heap.
void RunMainLoop(std::function<bool()> frame);

// Tells the page that the game has drawn its first frame (the page then drops its loading screen
// and notes the time). Nothing on the desktop.
void MarkFirstFrameDrawn();

// A run that ends with a failure `status`: in the browser the program is ended there and then, so
// that the page hears of it (Module.onExit) instead of showing its loading screen for ever; on
// the desktop nothing happens (main returns the status).
void ReportFailedExit(int status);

// One warning line for the page's console (console.warn, which the page's tests read apart from
// the game's log); stderr on the desktop.
void PageWarning(const std::string& text);

// True where RunMainLoop returns before the loop ends (the browser).
constexpr bool MainLoopReturnsAtOnce() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

}  // namespace eng
