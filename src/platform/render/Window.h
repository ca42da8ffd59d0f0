#pragma once
// The game window with its OpenGL context: OpenGL 3.3 core on the desktop, or OpenGL ES 3.0
// (the phones' API, also used to check that the shaders stay in the shared subset).
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace eng {

struct WindowConfig {
    std::string title;  // the app names its window
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;  // off for benchmarks
    bool gles = false;
    bool hidden = false;
    // Without a display SDL falls back to an offscreen driver that draws nowhere; that is an
    // error unless asked for (tools that only want screenshots).
    bool allowOffscreen = false;
    // Browser: the page's canvas fills the page, and draws at the device pixel ratio up to this
    // cap and up to maxPixels (0: no limit). The 3D scene keeps its frame rate by the renderer's
    // resolution scale; the interface stays sharp at the canvas's size. Other hosts ignore both.
    float maxPixelRatio = 3.0f;
    int maxPixels = 0;
};

class Window {
public:
    // Throws std::runtime_error with SDL's reason when no window or context can be made.
    explicit Window(const WindowConfig& config = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels (follows resizes and fullscreen).
    Vec2 size() const;
    // Resizes the window (the user can too, when it is resizable).
    void SetSize(int width, int height);
    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    void SetVsync(bool on);
    void SetTitle(const std::string& title);
    bool gles() const { return gles_; }
    // "OpenGL 4.5 (Core Profile) Mesa ... / llvmpipe ..."
    std::string rendererInfo() const;
    void Swap();
    // Browser: the canvas's drawing size for the page's current layout (done by Swap).
    void FollowPage();
    // Drawing-buffer pixels per CSS pixel (1 on the desktop).
    float pixelRatio() const;
    // Browser: true from the page's webglcontextlost to its webglcontextrestored; nothing drawn
    // then reaches the screen.
    bool contextLost() const;
    // How often the context has come back: each time every GL object made before is gone.
    int contextRestores() const;
    // Browser: tells the page the 3D scene's resolution scale (Module.kartRenderScale).
    void NoteRenderScale(float scale);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool fullscreen_ = false;
    bool gles_ = false;
};

}  // namespace eng
