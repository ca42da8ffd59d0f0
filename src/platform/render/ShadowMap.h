#pragma once
// One shadow map for the sun: an orthographic depth view of a square around the part of the
// world in front of the camera, snapped to whole texels so shadows do not shimmer as it moves.
#include "platform/core/Math.h"
#include "platform/render/Gl.h"
#include "platform/render/GpuResources.h"

namespace eng {

class ShadowMap {
public:
    ShadowMap(int size, bool gles);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Light space for a sun shining along `lightDir`, covering `radius` around `center`.
    static Mat4 LightViewProj(const Quat& lightRotation, const Vec3& center, float radius, int size);

    // Binds the map as the target and clears it; draw casters with DrawCaster, then End.
    void Begin(const Mat4& lightViewProj);
    // With a texture (one whose clear pixels are holes), the holes cast no shadow.
    void DrawCaster(const GpuBuffer& b, const Mat4& model, GLuint cutoutTexture = 0);
    void End();
    GLuint depthTexture() const { return texture_; }
    int size() const { return size_; }

private:
    int size_;
    GLuint fbo_ = 0, texture_ = 0, program_ = 0;
    GLint uModel_ = -1, uViewProj_ = -1;
    GLuint cutoutProgram_ = 0;
    GLint cutoutModel_ = -1, cutoutViewProj_ = -1;
    bool cutout_ = false;
};

}  // namespace eng
