#pragma once
// The forward renderer, run as the engine's Render step: for each camera (by depth) an opaque
// pass (static geometry merged per material and area into few draw calls, then moving
// renderers), a transparent pass sorted back to front (transparent materials, tire marks,
// particles as camera-facing quads), then the UI of every canvas on top. One directional light,
// ambient light and linear fog. Captures the frame for screenshots on request.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Keys.h"
#include "platform/render/Quality.h"
#include "platform/render/ResolutionScale.h"
#include "platform/render/Window.h"

namespace eng {

class UiSystem;

// A frame read back from the window: RGBA8, row 0 at the bottom.
struct FrameCapture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Pixel with the origin at the bottom-left corner, like touches and the canvas.
    Color Pixel(int x, int y) const;
    // Throws std::runtime_error naming the path when it cannot be written.
    void SavePng(const std::string& path) const;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int staticBatches = 0;
    int particles = 0;
};

class Renderer final : public System {
public:
    // Owns the window, so GL objects always go before their context. Throws
    // std::runtime_error when the shaders cannot be built.
    explicit Renderer(std::unique_ptr<Window> window);
    ~Renderer() override;

    Window& window() { return *window_; }
    // The next rendered frame is read back into lastCapture() (about 0.1 s at 1280x720 on
    // software rendering: for screenshots and tests only).
    void RequestCapture() { captureRequested_ = true; }
    // Also writes the PNG after the next frame; errors go to the log and to screenshotError().
    void RequestScreenshot(std::string path);
    int screenshotsSaved() const { return screenshotsSaved_; }
    const std::string& screenshotError() const { return screenshotError_; }
    const FrameCapture& lastCapture() const { return capture_; }
    const RenderStats& stats() const { return stats_; }
    // Low: no shadow map (the game draws blob shadows instead), no sky dome (the camera's
    // background instead) and the 3D scene at 0.6 of the window's size; medium: a 512 map with
    // hard edges; high: a 1024 map with soft edges. Below high, textures are read from the one
    // nearest mip level instead of blending two (half the texture reads). Medium until set.
    void SetQuality(Quality q);
    Quality quality() const { return quality_; }
    // The platform's own choice when the player has made none: high on the desktop, medium in
    // the browser (which then steps down by the frame rate, as every quality does there).
    void UsePlatformQuality();
    // The sun's shadow map on or off whatever the quality (a light can also turn its own off).
    void SetShadows(bool on) { shadows_ = on; }
    bool shadows() const { return shadows_; }
    // The 3D scene's resolution follows the frame rate (on in the browser, where the canvas
    // draws at the screen's density; off elsewhere, so that pictures are repeatable). Only once
    // the resolution is at its floor and frames still run long does the quality step down
    // (resolution().slowAtFloor()); a picker of its own should follow the same order.
    void SetDynamicResolution(bool on) { dynamicResolution_ = on; }
    bool dynamicResolution() const { return dynamicResolution_; }
    const ResolutionScale& resolution() const { return resolution_; }
    // This key toggles fullscreen (F11 by default; Key::None turns it off).
    Key fullscreenKey = Key::F11;

    void BeginFrame(Engine& engine) override;
    void Render(Engine& engine) override;

private:
    struct Impl;
    void DrawCamera(Engine& engine, const class Camera& cam, Vec2 viewport);
    void BuildGpuState();
    void ReleaseGpuState();
    float SceneScale();
    std::unique_ptr<Window> window_;
    std::unique_ptr<Impl> impl_;
    bool captureRequested_ = false;
    Quality quality_ = Quality::Medium;
    bool shadows_ = true;
    bool softShadows_ = false;
    std::string screenshotPath_;
    int screenshotsSaved_ = 0;
    std::string screenshotError_;
    FrameCapture capture_;
    RenderStats stats_;
    bool dynamicResolution_ = false;
    ResolutionScale resolution_;
    std::optional<std::chrono::steady_clock::time_point> lastRender_;
    int restoresSeen_ = 0;
};

// Installs the windowed platform in the order the frame needs: SDL input, the UI, then the
// renderer with its window. Throws std::runtime_error when no window can be opened.
Renderer& InstallDisplay(Engine& engine, const WindowConfig& config = {});

}  // namespace eng
