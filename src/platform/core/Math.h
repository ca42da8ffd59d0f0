#pragma once
// Vector maths with the game's conventions: world y up, z forward, x right; angles on
// transforms in degrees; Euler angles applied z, then x, then y.
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <limits>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

// RGBA, 0..1 floats.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// A set of the 32 scene layers.
struct LayerMask {
    uint32_t bits = 1;  // layer 0 only
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t b) : bits(b) {}
    static constexpr LayerMask All() { return LayerMask(0xffffffffu); }
    static constexpr LayerMask None() { return LayerMask(0u); }
    static constexpr LayerMask Only(int layer) { return LayerMask(1u << layer); }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    friend constexpr bool operator==(const LayerMask&, const LayerMask&) = default;
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Blend rates tuned "per hundredth of a second": a step of dt seconds does rate x kRateScale x dt
// of the blend.
inline constexpr float kRateScale = 100.0f;

inline const Vec3 kZero{0, 0, 0};
inline const Vec3 kOne{1, 1, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kDown{0, -1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kBack{0, 0, -1};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kLeft{-1, 0, 0};
inline const Quat kIdentity{1, 0, 0, 0};

inline float Clamp(float x, float lo, float hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}
inline int Clamp(int x, int lo, int hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}
inline float Clamp01(float x) {
    return Clamp(x, 0.0f, 1.0f);
}
// Lerp clamps its fraction to [0, 1].
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec2 Lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// +1 for x >= 0, -1 otherwise.
inline float Sign(float x) {
    return x >= 0.0f ? 1.0f : -1.0f;
}
// -1, 0 or +1.
inline int IntSign(float x) {
    return x > 0.0f ? 1 : (x < 0.0f ? -1 : 0);
}
// Remainder of t / length with a non-negative result.
inline float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    float r = t - std::floor(t / length) * length;
    return Clamp(r, 0.0f, length);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
inline bool IsFinite(float x) {
    return std::isfinite(x);
}
inline bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline float Dot(const Vec3& a, const Vec3& b) {
    return glm::dot(a, b);
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return glm::cross(a, b);
}
inline float Magnitude(const Vec3& v) {
    return glm::length(v);
}
inline float SqrMagnitude(const Vec3& v) {
    return glm::dot(v, v);
}
inline float Distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}
// Unit vector, or zero for (nearly) zero input.
inline Vec3 Normalized(const Vec3& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vec3(0.0f);
}
inline Vec2 Normalized(const Vec2& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vec2(0.0f);
}
inline Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    float sq = glm::dot(normal, normal);
    if (sq < 1e-12f) return v;
    return v - normal * (glm::dot(v, normal) / sq);
}
inline Vec3 Project(const Vec3& v, const Vec3& onNormal) {
    float sq = glm::dot(onNormal, onNormal);
    if (sq < 1e-12f) return Vec3(0.0f);
    return onNormal * (glm::dot(v, onNormal) / sq);
}
inline Vec3 Reflect(const Vec3& v, const Vec3& n) {
    return v - 2.0f * glm::dot(v, n) * n;
}
// Angle between two directions, degrees.
float Angle(const Vec3& a, const Vec3& b);

// Spherical blend of two vectors: direction rotates, length blends linearly. Fraction clamped.
// Zero or opposite inputs fall back to a plain linear blend so the result is never NaN.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);

// Normalised linear blend of two rotations along the shorter arc, fraction clamped to [0, 1].
Quat Blend(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);

// Rotation whose local +z points along forward and local +y as close to up as possible.
// A zero forward gives identity; a forward parallel to up picks a stable perpendicular.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Euler angles in degrees, applied z, then x, then y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
// Euler angles in degrees (each in [0, 360)) for a rotation; inverse of Euler.
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
inline Quat Inverse(const Quat& q) {
    return glm::inverse(q);
}
inline Quat Normalize(const Quat& q) {
    return glm::normalize(q);
}

}  // namespace math
}  // namespace eng
