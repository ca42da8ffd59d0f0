#pragma once
// The scene shader's variants (see Shaders.h), built when first used, with the values every draw
// of a frame shares uploaded to each variant the first time it is used in that frame.
#include <array>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"

namespace eng {

class Material;

struct SceneFrame {
    Mat4 viewProj{1.0f};
    Mat4 lightViewProj{1.0f};
    Vec3 camPos{0.0f};
    Vec3 lightDir{0, -1, 0};
    Vec3 lightColor{1.0f};
    Vec3 ambient{0.3f};
    Vec3 groundAmbient{0.2f};
    Vec3 fogColor{1.0f};
    Vec4 fog{0.0f};   // start, end, on
    int shadows = 0;  // 0 none, 1 one tap, 2 soft
    float shadowStrength = 0;
    float shadowTexel = 0;
    float shadowNormalOffset = 0;  // metres
};

class ScenePrograms {
public:
    explicit ScenePrograms(bool gles) : gles_(gles) {}
    ~ScenePrograms();
    ScenePrograms(const ScenePrograms&) = delete;
    ScenePrograms& operator=(const ScenePrograms&) = delete;

    // Variants are compiled when first used; this one now, so that a driver that cannot build
    // the shader fails at start. Throws std::runtime_error with the driver's log.
    void BuildCommon();
    void BeginFrame(const SceneFrame& frame);
    // Switches to the variant this material needs and sets its colour and highlight.
    void UseMaterial(const Material& m);
    void SetModel(const Mat4& model);
    // Lit draws fall back to flat ambient and unshadowed sun for the rest of the frame (a second
    // camera that shares the first one's shadow map would be shadowed from the wrong place).
    void DisableShadows() { frame_.shadows = 0; }

private:
    struct Program {
        GLuint id = 0;
        GLint uModel = -1, uViewProj = -1, uNormalMat = -1, uCamPos = -1, uColor = -1, uTex = -1,
              uLightDir = -1, uLightColor = -1, uAmbient = -1, uGroundAmbient = -1, uGloss = -1, uFog = -1,
              uFogColor = -1, uLightViewProj = -1, uShadow = -1, uShadowParams = -1;
        uint64_t frame = 0;
    };
    // Sky, then (lit, shadows 0..2, gloss, cutout) packed: sky is 0, the rest 1 + bits.
    static constexpr int kVariants = 1 + 2 * 3 * 2 * 2;
    static int Index(bool lit, bool sky, int shadows, bool gloss, bool cutout);
    Program& Get(int index);
    void Upload(Program& p);

    bool gles_;
    std::array<Program, kVariants> programs_{};
    SceneFrame frame_;
    uint64_t frameNumber_ = 0;
    int current_ = -1;
};

}  // namespace eng
