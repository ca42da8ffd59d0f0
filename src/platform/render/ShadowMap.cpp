/*
 * Renders the scene's depth as the sun sees it into a texture that the scene shader compares
 * against. LightViewProj works out the matrix, Begin clears the map and loads that matrix into
 * both depth programs, DrawCaster is called per mesh, and End unbinds the map. The same matrix
 * must reach the scene shader, or lookups will not match what was drawn. Casters with holes go
 * through a second program, and a flag remembers which of the two is bound.
 */
#include "platform/render/ShadowMap.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "platform/render/GlUtil.h"

namespace eng {

namespace {
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";
// No colour is written; the rasteriser stores the depth by itself.
constexpr const char* kDepthFragment = R"(
void main() {}
)";
// For casters whose texture has holes: the holes let the light through.
constexpr const char* kCutoutVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";
// The 0.5 limit equals the scene shader's CUTOUT test, so a shadow's holes match the visible ones.
constexpr const char* kCutoutFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
void main() {
    if (texture(uTex, vUv).a < 0.5) discard;
}
)";
}  // namespace

ShadowMap::ShadowMap(int size, bool gles) : size_(size) {
    program_ = gl::BuildProgram("shadow depth", kDepthVertex, kDepthFragment, gles);
    uModel_ = gl::Uniform(program_, "uModel");
    uViewProj_ = gl::Uniform(program_, "uViewProj");
    cutoutProgram_ = gl::BuildProgram("shadow cutout", kCutoutVertex, kCutoutFragment, gles);
    cutoutModel_ = gl::Uniform(cutoutProgram_, "uModel");
    cutoutViewProj_ = gl::Uniform(cutoutProgram_, "uViewProj");
    glUseProgram(cutoutProgram_);
    glUniform1i(gl::Uniform(cutoutProgram_, "uTex"), 0);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The scene shader reads this through sampler2DShadow, which needs compare mode: a tap gives 1
    // (lit) where the receiver's depth is at most the stored one. With linear filtering,
    // neighbouring results can be blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are switched off; otherwise the
    // completeness check can fail.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("shadow map: depth framebuffer incomplete (status " +
                                 std::to_string(status) + ")");
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &texture_);
    glDeleteProgram(program_);
    glDeleteProgram(cutoutProgram_);
}

// Builds an orthographic box 2 * radius wide around the centre. The rotation must be a unit
// quaternion, because its conjugate is used as the inverse.
Mat4 ShadowMap::LightViewProj(const Quat& lightRotation, const Vec3& center, float radius, int size) {
    // Light space has the sun looking along +z; snap the centre to texels in that space.
    const Quat inv = glm::conjugate(lightRotation);
    Vec3 c = inv * center;
    const float texel = 2.0f * radius / static_cast<float>(size);
    // Moving the box in whole texels keeps shadow edges from shimmering as the centre moves. With
    // radius 40 and size 1024 a texel is 0.078125, so x = 10.05 is 128.64 texels and snaps to 128,
    // or 10.0.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float depth = radius * 4.0f;
    // The eye sits half the depth range behind the centre, so casters towards the sun are
    // included: with radius 40 it is 80 back and the range is 0 to 160.
    Vec3 eye = lightRotation * (c - Vec3(0, 0, depth * 0.5f));
    Mat4 view = glm::translate(glm::mat4_cast(inv), -eye);
    // Left-handed because the light looks along +z; depth comes out as -1 to 1, which the scene
    // shader maps to 0 to 1.
    Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, depth);
    return proj * view;
}

void ShadowMap::Begin(const Mat4& lightViewProj) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // glClear obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Pushing depth back a little keeps lit faces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    // Both sides of a face cast, so single-sided meshes block the sun whichever way they face.
    glDisable(GL_CULL_FACE);
    // Each program keeps its own uniforms, so both get the matrix. The plain one is bound last to
    // agree with cutout_ = false below.
    glUseProgram(cutoutProgram_);
    glUniformMatrix4fv(cutoutViewProj_, 1, GL_FALSE, &lightViewProj[0][0]);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &lightViewProj[0][0]);
    cutout_ = false;
}

void ShadowMap::DrawCaster(const GpuBuffer& b, const Mat4& model, GLuint cutoutTexture) {
    if (b.indexCount == 0) return;
    const bool cutout = cutoutTexture != 0;
    // Programs are switched only when the kind of caster changes, so grouping casters by kind
    // saves binds.
    if (cutout != cutout_) {
        glUseProgram(cutout ? cutoutProgram_ : program_);
        cutout_ = cutout;
    }
    // The sampler reads unit 0, so that unit must be the active one when this is called.
    if (cutout) glBindTexture(GL_TEXTURE_2D, cutoutTexture);
    glUniformMatrix4fv(cutout ? cutoutModel_ : uModel_, 1, GL_FALSE, &model[0][0]);
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
}

void ShadowMap::End() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    // The viewport stays at the map's size and culling stays off, so the next pass must set its
    // own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace eng
