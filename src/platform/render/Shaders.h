#pragma once
// Shader bodies shared by OpenGL 3.3 core and OpenGL ES 3.0 (GlUtil adds the version line).
// Keep to the common subset: explicit attribute locations, no uniform blocks, no integer
// textures, precision set by the ES header.

namespace eng::shaders {

// The scene shader is built in variants by defines, because a software rasteriser runs both
// sides of a branch (texture taps included) for every pixel: LIT (sun, ambient and fog; without
// it the colour is drawn as it is, fog aside), SHADOWS 1 (one tap) or 2 (four soft taps), GLOSS
// (a sun highlight), SKY (drawn at the far plane, no fog), CUTOUT (the texture's clear pixels are
// holes).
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
uniform vec3 uShadowParams;  // strength, texel size in the map, receiver offset along the normal (m)
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDist;
#if SHADOWS
out vec4 vLightPos;
#endif
#if GLOSS
out vec3 vView;
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
#if SKY
    gl_Position = gl_Position.xyww;
#endif
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    vDist = length(world.xyz - uCamPos);
#if SHADOWS
    // Looked up a little off the surface, so that the soft taps' neighbours on a slope do not
    // shadow the surface itself.
    vLightPos = uLightViewProj * vec4(world.xyz + normalize(vNormal) * uShadowParams.z, 1.0);
#endif
#if GLOSS
    vView = uCamPos - world.xyz;
#endif
}
)";

inline constexpr const char* kSceneFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDist;
#if SHADOWS
in vec4 vLightPos;
uniform highp sampler2DShadow uShadow;
uniform vec3 uShadowParams;
#endif
#if GLOSS
in vec3 vView;
uniform vec2 uGloss;  // highlight strength, sharpness
#endif
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;       // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;        // light from the sky, on faces turned up
uniform vec3 uGroundAmbient;  // light bounced off the ground, on faces turned down
uniform vec4 uFog;            // start, end, on (0 or 1)
uniform vec3 uFogColor;
out vec4 fragColor;
#if SHADOWS
float Lit() {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
#if SHADOWS == 2
    // Four linear-filtered taps a texel and a half apart: a soft edge about four texels wide.
    float o = uShadowParams.y * 1.5;
    float s = 0.25 * (texture(uShadow, p + vec3(-o, -o, 0.0)) + texture(uShadow, p + vec3(o, -o, 0.0)) +
                      texture(uShadow, p + vec3(-o, o, 0.0)) + texture(uShadow, p + vec3(o, o, 0.0)));
#else
    // One linear-filtered comparison: the hardware's 2x2 blend softens the edge enough.
    float s = texture(uShadow, p);
#endif
    // Shadows fade out towards the edge of the map rather than stopping on a line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0) * step(p.z, 1.0);
    return mix(1.0, s, uShadowParams.x * fade);
}
#endif
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUv);
#if CUTOUT
    if (base.a < 0.5) discard;
    base.a = 1.0;
#endif
    vec3 c = base.rgb;
#if LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#if SHADOWS
    float lit = Lit();
#else
    float lit = 1.0;
#endif
    float diffuse = max(dot(n, -uLightDir), 0.0) * lit;
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    c = base.rgb * (ambient + uLightColor * diffuse);
#if GLOSS
    vec3 h = normalize(normalize(vView) - uLightDir);
    c += uLightColor * (uGloss.x * lit * pow(max(dot(n, h), 0.0), uGloss.y));
#endif
#endif
#if !SKY
    if (uFog.z > 0.5) {
        float f = clamp((vDist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f * (2.0 - f));
    }
#endif
    fragColor = vec4(c, base.a);
}
)";

// The UI: one vertex layout for every kind of quad; the fragment shader is built in variants
// (plain quads and glyphs; SHAPE, rounded rectangles with a rim, shading and soft edges;
// OUTLINED, glyphs with a dark edge), since a software rasteriser would pay for every branch.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec4 aParams;
layout(location = 6) in vec4 aOutline;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vParams;
out vec4 vOutline;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vHalf = aHalf;
    vParams = aParams;
    vOutline = aOutline;
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vParams;
in vec4 vOutline;
uniform sampler2D uTex;
uniform float uGlyphs;     // 1: the texture is the glyph atlas, coverage in red
out vec4 fragColor;
#if OUTLINED
// The glyph's own box in the atlas (vParams: u0, v0, u1, v1): what lies outside is a neighbour's.
float Ink(vec2 uv) {
    vec2 inside = step(vParams.xy, uv) * step(uv, vParams.zw);
    return texture(uTex, uv).r * inside.x * inside.y;
}
const vec2 kRing[8] = vec2[8](vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0), vec2(-0.7071, 0.7071),
                              vec2(-1.0, 0.0), vec2(-0.7071, -0.7071), vec2(0.0, -1.0), vec2(0.7071, -0.7071));
#endif
void main() {
#if SHAPE
    // vLocal: pixels from the shape's centre; vHalf: its half size; vParams: corner radius,
    // edge softness (1 for a crisp edge), rim width, shading.
    float r = min(vParams.x, min(vHalf.x, vHalf.y));
    vec2 q = abs(vLocal) - vHalf + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float soft = max(vParams.y, 1.0);
    float cover = 1.0 - smoothstep(-0.5 * soft, 0.5 * soft, d);
    vec4 fill = vColor * texture(uTex, vUv);
    fill.rgb *= 1.0 + vParams.w * clamp(vLocal.y / max(vHalf.y, 1.0), -1.0, 1.0);
    float inner = clamp(0.5 - (d + vParams.z), 0.0, 1.0);
    vec4 c = vParams.z > 0.0 ? mix(vOutline, fill, inner) : fill;
    fragColor = vec4(c.rgb, c.a * cover);
#elif OUTLINED
    // vLocal.x: the edge's width in atlas uv.
    float fill = Ink(vUv);
    float edge = fill;
    for (int i = 0; i < 8; ++i) {
        edge = max(edge, Ink(vUv + kRing[i] * vLocal.x));
        edge = max(edge, Ink(vUv + kRing[i] * (0.5 * vLocal.x)));
    }
    vec3 rgb = mix(vOutline.rgb, vColor.rgb, fill);
    fragColor = vec4(rgb, max(fill * vColor.a, edge * vOutline.a));
#else
    vec4 t = texture(uTex, vUv);
    fragColor = uGlyphs > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
#endif
}
)";

}  // namespace eng::shaders
