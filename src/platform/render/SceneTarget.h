#pragma once
#include "platform/render/Gl.h"

namespace eng {

// An offscreen colour and depth target for the scene at the scaled size, copied (filtered) onto
// the window's framebuffer before the interface is drawn.
class SceneTarget {
public:
    ~SceneTarget() { Release(); }
    // Binds the target at this size, (re)made when the size changes. False when the driver
    // refuses the framebuffer (then draw straight to the window).
    bool Bind(int width, int height);
    // Binds the target again (after a pass that drew elsewhere, such as the shadow map).
    void Rebind() const;
    // Copies the target onto the window's framebuffer at `width` x `height` and binds that.
    void BlitToWindow(int width, int height) const;
    void Release();
    // Forgets the GL names without deleting them (their context is gone).
    void Forget() { fbo_ = color_ = depth_ = 0, width_ = height_ = 0; }

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace eng
