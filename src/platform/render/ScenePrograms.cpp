/*
 * Chooses, builds and feeds the scene shader variant each material needs. BeginFrame stores the
 * values a frame's draws share and advances a frame number. UseMaterial turns a material into a
 * variant index, compiles that variant on first use, binds it and uploads the shared values if it
 * has not had them this frame. SetModel then writes to the variant left current, so the order is
 * BeginFrame, UseMaterial, SetModel, draw.
 */
#include "platform/render/ScenePrograms.h"

#include <string>

#include "platform/render/GlUtil.h"
#include "platform/render/Material.h"
#include "platform/render/Shaders.h"

namespace eng {

ScenePrograms::~ScenePrograms() {
    // An id of 0 marks a variant that was never built. The GL context must still be current here.
    for (Program& p : programs_)
        if (p.id) glDeleteProgram(p.id);
}

int ScenePrograms::Index(bool lit, bool sky, int shadows, bool gloss, bool cutout) {
    if (sky) return 0;
    // The unlit shader has no shadow or highlight code, so these flags are cleared to avoid
    // building identical programs.
    if (!lit) shadows = 0, gloss = false;
    // Mixed-radix packing that Get undoes: lit, shadows 2, gloss, no cutout gives 1 + 1 + 2 * (2 +
    // 3 * 1) = 12. With everything on it gives 24, the last slot of the array.
    return 1 + (lit ? 1 : 0) + 2 * (shadows + 3 * ((gloss ? 1 : 0) + 2 * (cutout ? 1 : 0)));
}

void ScenePrograms::BuildCommon() {
    Get(Index(true, false, 0, false, false));
}

ScenePrograms::Program& ScenePrograms::Get(int index) {
    Program& p = programs_[static_cast<size_t>(index)];
    if (p.id) return p;
    const bool sky = index == 0;
    // Index 12 gives bits 11: 11 % 2 = 1 (lit), 5 % 3 = 2 (shadows), 1 % 2 = 1 (gloss), 11 / 12 =
    // 0 (no cutout). A change to the packing in Index must be made here too.
    const int bits = sky ? 0 : index - 1;
    const bool lit = bits % 2 == 1;
    const int shadows = (bits / 2) % 3;
    const bool gloss = (bits / 6) % 2 == 1, cutout = bits / 12 == 1;
    auto define = [](const char* name, int value) {
        return std::string("#define ") + name + " " + std::to_string(value) + "\n";
    };
    const std::string defines = define("LIT", lit ? 1 : 0) + define("SHADOWS", shadows) +
                                define("GLOSS", gloss ? 1 : 0) + define("SKY", sky ? 1 : 0) +
                                define("CUTOUT", cutout ? 1 : 0);
    p.id = gl::BuildProgram("scene", shaders::kSceneVertex, shaders::kSceneFragment, gles_, defines);
    const std::pair<GLint*, const char*> uniforms[] = {
        {&p.uModel, "uModel"},         {&p.uViewProj, "uViewProj"},
        {&p.uNormalMat, "uNormalMat"}, {&p.uCamPos, "uCamPos"},
        {&p.uColor, "uColor"},         {&p.uTex, "uTex"},
        {&p.uLightDir, "uLightDir"},   {&p.uLightColor, "uLightColor"},
        {&p.uAmbient, "uAmbient"},     {&p.uGroundAmbient, "uGroundAmbient"},
        {&p.uGloss, "uGloss"},         {&p.uFog, "uFog"},
        {&p.uFogColor, "uFogColor"},   {&p.uLightViewProj, "uLightViewProj"},
        {&p.uShadow, "uShadow"},       {&p.uShadowParams, "uShadowParams"}};
    for (auto [slot, name] : uniforms) *slot = gl::Uniform(p.id, name);
    // Sampler units are kept by the program, so setting them once is enough: material texture on
    // unit 0, shadow map on unit 1.
    glUseProgram(p.id);
    glUniform1i(p.uTex, 0);
    glUniform1i(p.uShadow, 1);
    // The bound program has just changed, so UseMaterial must bind again whatever it had before.
    current_ = -1;
    return p;
}

void ScenePrograms::BeginFrame(const SceneFrame& frame) {
    frame_ = frame;
    // Counting starts at 1 for the first frame, so a new program, whose frame is 0, always gets
    // its upload.
    ++frameNumber_;
    current_ = -1;
}

void ScenePrograms::Upload(Program& p) {
    const SceneFrame& f = frame_;
    glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, &f.viewProj[0][0]);
    glUniformMatrix4fv(p.uLightViewProj, 1, GL_FALSE, &f.lightViewProj[0][0]);
    glUniform3f(p.uCamPos, f.camPos.x, f.camPos.y, f.camPos.z);
    glUniform3f(p.uLightDir, f.lightDir.x, f.lightDir.y, f.lightDir.z);
    glUniform3f(p.uLightColor, f.lightColor.x, f.lightColor.y, f.lightColor.z);
    glUniform3f(p.uAmbient, f.ambient.x, f.ambient.y, f.ambient.z);
    glUniform3f(p.uGroundAmbient, f.groundAmbient.x, f.groundAmbient.y, f.groundAmbient.z);
    glUniform3f(p.uFogColor, f.fogColor.x, f.fogColor.y, f.fogColor.z);
    glUniform4f(p.uFog, f.fog.x, f.fog.y, f.fog.z, f.fog.w);
    glUniform3f(p.uShadowParams, f.shadowStrength, f.shadowTexel, f.shadowNormalOffset);
    p.frame = frameNumber_;
}

void ScenePrograms::UseMaterial(const Material& m) {
    const int index = Index(!m.unlit, m.sky, frame_.shadows, m.gloss > 0, m.texture && m.texture->cutout);
    Program& p = Get(index);
    if (index != current_) {
        glUseProgram(p.id);
        current_ = index;
    }
    // Must follow the bind above, since glUniform calls write to the bound program.
    if (p.frame != frameNumber_) Upload(p);
    glUniform4f(p.uColor, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform2f(p.uGloss, m.gloss, m.glossSharpness);
}

void ScenePrograms::SetModel(const Mat4& model) {
    if (current_ < 0) return;
    const Program& p = programs_[static_cast<size_t>(current_)];
    glUniformMatrix4fv(p.uModel, 1, GL_FALSE, &model[0][0]);
    if (p.uNormalMat >= 0) {
        // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1,
        // 1) multiplies them by (0.5, 1, 1). The vertex shader's result is normalized later.
        const Mat3 nm = glm::transpose(glm::inverse(Mat3(model)));
        glUniformMatrix3fv(p.uNormalMat, 1, GL_FALSE, &nm[0][0]);
    }
}

}  // namespace eng
