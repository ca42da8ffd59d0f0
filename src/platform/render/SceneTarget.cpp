/*
 * Holds an offscreen framebuffer that the scene is drawn into at its own size. Bind creates or
 * reuses it, Rebind returns to it after another pass, and BlitToWindow stretches its colour over
 * the window and leaves the window bound for what follows.
 */
#include "platform/render/SceneTarget.h"

namespace eng {

bool SceneTarget::Bind(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // A change in either dimension rebuilds everything, since both attachments must match the new
    // size.
    if (width != width_ || height != height_ || !fbo_) {
        Release();
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // Release also zeroes the names and size, so the next Bind tries again from the start.
            Release();
            return false;
        }
        width_ = width;
        height_ = height;
    }
    Rebind();
    return true;
}

void SceneTarget::Rebind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void SceneTarget::BlitToWindow(int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only colour is copied, which is what permits GL_LINEAR: depth can be blitted only with
    // GL_NEAREST.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void SceneTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second Release, such as the destructor's, do nothing.
    Forget();
}

}  // namespace eng
