/*
 * Measures angles, interpolates vectors and rotations, and builds rotations from directions, axes
 * or Euler angles. Normalized returns a zero vector for very short input, and the rotation
 * builders test for that to fall back to a default instead of dividing by zero. Euler and ToEuler
 * depend on the same axis order, so they must change together.
 */
#include "platform/core/Math.h"

namespace eng::math {

float Angle(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN.
    float d = Clamp(Dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    t = Clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    Vec3 ua = a / la, ub = b / lb;
    float d = Clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    float theta = std::acos(d);
    float len = la + (lb - la) * t;
    // Dividing by sin(theta) breaks down near zero, so almost parallel directions are blended
    // linearly.
    if (theta < 1e-4f) return Normalized(ua + (ub - ua) * t) * len;
    Vec3 axisDir;
    if (kPi - theta < 1e-4f) {
        // Opposite directions: rotate about any perpendicular.
        Vec3 perp = Cross(ua, std::fabs(ua.x) < 0.9f ? kRight : kUp);
        axisDir = Normalized(perp);
        Quat q = glm::angleAxis(theta * t, axisDir);
        return (q * ua) * len;
    }
    float s = std::sin(theta);
    // At 90 degrees and t = 0.5 both weights are sin(45) / sin(90), about 0.707, which already
    // gives a unit vector.
    Vec3 dir = ua * (std::sin((1.0f - t) * theta) / s) + ub * (std::sin(t * theta) / s);
    return Normalized(dir) * len;
}

Quat Blend(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping one when the dot product is negative selects the
    // shorter arc.
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    float len = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    if (len < 1e-12f) return kIdentity;
    return Quat(r.w / len, r.x / len, r.y / len, r.z / len);
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = Normalized(forward);
    if (SqrMagnitude(f) < 0.5f) return kIdentity;
    Vec3 u = Normalized(up);
    if (SqrMagnitude(u) < 0.5f) u = kUp;
    Vec3 r = Cross(u, f);
    // Looking straight up with the default up gives a zero cross product; kBack x (0, 1, 0) then
    // yields r = (1, 0, 0).
    if (SqrMagnitude(r) < 1e-10f) {
        // Forward parallel to up: choose the right axis from another reference.
        r = Cross(std::fabs(f.y) < 0.99f ? kUp : kBack, f);
        if (SqrMagnitude(r) < 1e-10f) r = Cross(kRight, f);
    }
    r = glm::normalize(r);
    Vec3 uu = Cross(f, r);
    Mat3 m(r, uu, f);  // columns: x, y, z axes
    return glm::normalize(glm::quat_cast(m));
}

Quat Euler(const Vec3& d) {
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, kRight);
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, kUp);
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, kForward);
    return qy * qx * qz;
}

Vec3 ToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    Mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; element m[col][row].
    float sx = -m[2][1];  // row 1, col 2
    sx = Clamp(sx, -1.0f, 1.0f);
    // asin only covers -90 to 90, so Euler(100, 0, 0) comes back as the equivalent (80, 180, 180).
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    Vec3 deg(x * kRad2Deg, y * kRad2Deg, z * kRad2Deg);
    return Vec3(Repeat(deg.x, 360.0f), Repeat(deg.y, 360.0f), Repeat(deg.z, 360.0f));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 a = Normalized(axis);
    if (SqrMagnitude(a) < 0.5f) return kIdentity;
    return glm::angleAxis(degrees * kDeg2Rad, a);
}

}  // namespace eng::math
