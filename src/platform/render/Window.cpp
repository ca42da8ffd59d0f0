/*
 * Opens one SDL window with an OpenGL context and, in the browser, keeps the canvas's drawing
 * buffer matched to the page layout. The constructor does the setup in a fixed order: SDL video,
 * context attributes, window, context, vsync or browser callbacks, then a first FollowPage. From
 * then on Swap presents a frame and measures the page again. The browser's context callbacks write
 * into the Gl part of Impl, which contextLost and contextRestores read back.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include "platform/render/DriverPins.h"
#include "platform/render/Gl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>
#endif

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

// Lives on the heap behind impl_, so the address of gl given to the browser's callbacks holds
// until the destructor unregisters them.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    float maxPixelRatio = 3.0f;
    int maxPixels = 0;
    float pixelRatio = 1.0f;
    // Starts below any real scale, so the first NoteRenderScale gets past the equality test.
    float noted = -1;
    struct Gl {
        bool lost = false;
        int restores = 0;
    } gl;
};

namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kBrowser = true;  // WebGL 2 is OpenGL ES 3.0

// Returning true is the preventDefault without which the browser never gives the context back.
template <class GlState>
EM_BOOL ContextLost(int, const void*, void* state) {
    static_cast<GlState*>(state)->lost = true;
    return EM_TRUE;
}
// Templates, because Window::Impl is private and a free function cannot name it; the constructor,
// a member, supplies the type.
template <class GlState>
EM_BOOL ContextRestored(int, const void*, void* state) {
    auto* gl = static_cast<GlState*>(state);
    gl->lost = false;
    // A count rather than a flag: code that remembers the last value it saw notices a loss and
    // return that both happened between two looks.
    ++gl->restores;
    return EM_TRUE;
}
#else
constexpr bool kBrowser = false;
#endif
}  // namespace

// A constructor that throws never gets its destructor run, so each failure below undoes by hand
// what was started before it.
Window::Window(const WindowConfig& config) : impl_(std::make_unique<Impl>()), gles_(config.gles || kBrowser) {
    impl_->maxPixelRatio = std::max(0.25f, config.maxPixelRatio);
    impl_->maxPixels = config.maxPixels;
    // Tested before SDL starts, so this throw has nothing to undo.
    if (config.width <= 0 || config.height <= 0)
        throw std::invalid_argument("Window: size " + std::to_string(config.width) + "x" +
                                    std::to_string(config.height) + " is not positive");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("Window: cannot start SDL video: ") + SDL_GetError());
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!config.allowOffscreen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(
            "Window: no display (SDL chose its '" + driver +
            "' video driver); run headless, or under xvfb-run on a machine without a screen");
    }
    // SDL reads these attributes when the window and context are created; set later, they would
    // not affect this window.
    if (gles_) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     config.width, config.height, flags);
    if (!impl_->window) {
        // Copied before the clean-up calls, which may replace SDL's last error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("Window: cannot create a window: " + why);
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(std::string("Window: cannot create an OpenGL ") +
                                 (gles_ ? "ES 3.0" : "3.3 core") + " context: " + why);
    }
    KeepGlDriversLoaded();
    fullscreen_ = config.fullscreen;
    // The browser paces frames itself (requestAnimationFrame); there is no swap interval to set.
    if (!kBrowser) SetVsync(config.vsync);
#ifdef __EMSCRIPTEN__
    // The callbacks get a pointer to gl alone, all they need to change.
    emscripten_set_webglcontextlost_callback("#canvas", &impl_->gl, EM_FALSE, ContextLost<Impl::Gl>);
    emscripten_set_webglcontextrestored_callback("#canvas", &impl_->gl, EM_FALSE, ContextRestored<Impl::Gl>);
#endif
    // Sizes the canvas before the first frame; otherwise that frame would be drawn at SDL's own
    // size.
    FollowPage();
}

// The callbacks go first because they point into impl_, then the context before the window it
// draws to.
Window::~Window() {
#ifdef __EMSCRIPTEN__
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, nullptr);
#endif
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Window::size() const {
    int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
    // SDL reports its window's size there; the canvas's drawing buffer is what FollowPage made it.
    emscripten_get_canvas_element_size("#canvas", &w, &h);
#else
    // Pixels, not window units: on a high-density screen the two can differ.
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
#endif
    return Vec2(static_cast<float>(w), static_cast<float>(h));
}

void Window::SetSize(int width, int height) {
    if (width > 0 && height > 0) SDL_SetWindowSize(impl_->window, width, height);
}

void Window::SetFullscreen(bool on) {
    // fullscreen_ changes only when SDL agrees, so after a refusal ToggleFullscreen asks for the
    // same switch again.
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::SetVsync(bool on) {
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

// Needs the context to be current; a null answer from glGetString becomes "?".
std::string Window::rendererInfo() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + " / " + str(GL_RENDERER);
}

void Window::Swap() {
    SDL_GL_SwapWindow(impl_->window);
    FollowPage();
}

void Window::FollowPage() {
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out (CSS, full page); SDL sizes its drawing buffer at one pixel per
    // CSS pixel. Draw sharper on high-density screens, within the caps.
    double cssW = 0, cssH = 0;
    // A canvas without a layout, hidden for instance, keeps its last size and ratio.
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 ||
        cssH < 1)
        return;
    // The smallest of device ratio, ratio cap and pixel cap wins. A 1000x500 canvas at device
    // ratio 3, with caps of 2 and 1000000 pixels, gets min(3, 2) = 2, then sqrt(1000000 / 500000)
    // = 1.414, so a buffer of 1414x707.
    double ratio = std::min<double>(emscripten_get_device_pixel_ratio(), impl_->maxPixelRatio);
    if (impl_->maxPixels > 0) ratio = std::min(ratio, std::sqrt(impl_->maxPixels / (cssW * cssH)));
    // Applied last, so this floor wins over maxPixels on a very large canvas.
    ratio = std::max(ratio, 0.25);
    impl_->pixelRatio = static_cast<float>(ratio);
    const int w = static_cast<int>(std::lround(cssW * ratio)),
              h = static_cast<int>(std::lround(cssH * ratio));
    int curW = 0, curH = 0;
    emscripten_get_canvas_element_size("#canvas", &curW, &curH);
    // Setting a canvas's size clears it even when the numbers are the same, so it is done only on
    // a change.
    if (curW != w || curH != h) emscripten_set_canvas_element_size("#canvas", w, h);
#endif
}

float Window::pixelRatio() const {
    // Stays at 1 outside the browser, where FollowPage does nothing.
    return impl_->pixelRatio;
}

bool Window::contextLost() const {
    return impl_->gl.lost;
}

int Window::contextRestores() const {
    return impl_->gl.restores;
}

void Window::NoteRenderScale(float scale) {
    // Calls with an unchanged scale stop here, without crossing into JavaScript.
    if (scale == impl_->noted) return;
    impl_->noted = scale;
#ifdef __EMSCRIPTEN__
    EM_ASM({ Module.kartRenderScale = $0; }, scale);
#endif
}

}  // namespace eng
