/*
 * Holds the GLSL source for two programs, one for the lit scene and one for the UI. In each pair
 * the vertex outputs must match the fragment inputs by name and type. Renderer.cpp looks up the
 * scene uniforms by name, so names have to change together.
 */
#pragma once
// Shader bodies shared by OpenGL 3.3 core and OpenGL ES 3.0 (GlUtil adds the version line).
// Keep to the common subset: explicit attribute locations, no uniform blocks, no integer
// textures, precision set by the ES header.

namespace eng::shaders {

// Passes on world-space normals and the distance to the camera for fog, plus the position in light
// space for the shadow lookup.
inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec3 uCamPos;
uniform mat4 uLightViewProj;
out vec4 vLightPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    vDist = length(world.xyz - uCamPos);
    vLightPos = uLightViewProj * world;
}
)";

// Lit returns 1 outside the map, so distant surfaces stay lit. Strength 0.7 leaves 0.3 of the
// diffuse light in full shadow, and ambient light is unaffected. Back faces flip their normal for
// double-sided materials. With fog from 50 to 150, distance 100 gives half fog; the 0.001 floor
// avoids dividing by zero.
inline constexpr const char* kSceneFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDist;
in vec4 vLightPos;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;    // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform vec4 uFog;         // start, end, on (0 or 1)
uniform vec3 uFogColor;
uniform highp sampler2DShadow uShadow;
uniform vec3 uShadowParams;  // on (0 or 1), strength, texel size
out vec4 fragColor;
float Lit() {
    if (uShadowParams.x < 0.5) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One linear-filtered comparison: the hardware's 2x2 blend softens the edge enough.
    return mix(1.0, texture(uShadow, p), uShadowParams.y);
}
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUv);
    vec3 c = base.rgb;
    if (uUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -uLightDir), 0.0) * Lit();
        c = base.rgb * (uAmbient + uLightColor * diffuse);
    }
    if (uFog.z > 0.5) {
        float f = clamp((vDist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    fragColor = vec4(c, base.a);
}
)";

// Positions are in pixels from the bottom left: on a 1280x720 screen (640, 360) lands at the
// centre, (0, 0) at (-1, -1).
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Glyphs take their colour from the vertex and only their alpha from the texture; images are
// multiplied by the vertex colour.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uGlyphs;     // 1: the texture is the glyph atlas, coverage in red
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uGlyphs > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace eng::shaders
