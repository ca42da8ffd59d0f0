#include "platform/physics/PrimitiveRay.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {
namespace {

struct D3 {
    double x = 0, y = 0, z = 0;
    double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};
D3 operator-(const D3& a, const D3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator+(const D3& a, const D3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator*(const D3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(const D3& a, const D3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The segment in the shape's frame: origin o, direction d (to - from), so points are o + t d.
struct LocalSegment {
    D3 o, d;
    const btMatrix3x3* basis;
};

LocalSegment ToLocal(const btTransform& pose, const btVector3& from, const btVector3& to) {
    const btMatrix3x3& b = pose.getBasis();
    const btVector3& p = pose.getOrigin();
    // Differences first, in double, so a point far from the origin keeps its precision.
    const D3 rf{double(from.x()) - p.x(), double(from.y()) - p.y(), double(from.z()) - p.z()};
    const D3 rd{double(to.x()) - from.x(), double(to.y()) - from.y(), double(to.z()) - from.z()};
    LocalSegment s;
    s.basis = &b;
    for (int k = 0; k < 3; ++k) {
        // The basis is a rotation: its transpose takes world directions into the frame.
        const D3 column{b[0][k], b[1][k], b[2][k]};
        s.o[k] = Dot(column, rf);
        s.d[k] = Dot(column, rd);
    }
    return s;
}

btVector3 ToWorld(const LocalSegment& s, const D3& n) {
    const btVector3 local(static_cast<btScalar>(n.x), static_cast<btScalar>(n.y), static_cast<btScalar>(n.z));
    btVector3 w = *s.basis * local;
    if (w.length2() > 0) w.normalize();
    return w;
}

bool Accept(double t, double& best) {
    if (!(t >= 0) || t > 1 || t >= best) return false;
    best = t;
    return true;
}

bool Box(const LocalSegment& s, const btVector3& half, double& t, D3& n) {
    double enter = -std::numeric_limits<double>::infinity(), leave = std::numeric_limits<double>::infinity();
    int axis = -1;
    double side = 0;
    for (int k = 0; k < 3; ++k) {
        const double h = half[k];
        if (s.d[k] == 0) {
            if (s.o[k] < -h || s.o[k] > h) return false;
            continue;
        }
        double t0 = (-h - s.o[k]) / s.d[k], t1 = (h - s.o[k]) / s.d[k];
        // Entering through the face the segment approaches from.
        const double face = s.d[k] > 0 ? -1 : 1;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = k;
            side = face;
        }
        leave = std::min(leave, t1);
    }
    if (axis < 0 || enter > leave || enter < 0 || enter > 1) return false;
    t = enter;
    n = D3{};
    n[axis] = side;
    return true;
}

// Entry of o + t d into a sphere of radius r about c; false when the segment starts inside.
bool Sphere(const D3& o, const D3& d, const D3& c, double r, double& t, D3& n) {
    const D3 m = o - c;
    const double a = Dot(d, d), b = Dot(m, d), k = Dot(m, m) - r * r;
    if (k < 0 || a == 0) return false;
    const double disc = b * b - a * k;
    if (disc < 0) return false;
    const double t0 = (-b - std::sqrt(disc)) / a;
    if (t0 < 0 || t0 > 1) return false;
    t = t0;
    n = (m + d * t0) * (1 / r);
    return true;
}

// A capsule along `axis`: the cylinder between the caps, then the cap spheres.
bool Capsule(const LocalSegment& s, int axis, double r, double halfHeight, double& t, D3& n) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    // A segment starting inside (closer to the core than r) does not hit.
    const double along = std::clamp(s.o[axis], -halfHeight, halfHeight);
    D3 core{};
    core[axis] = along;
    const D3 off = s.o - core;
    if (Dot(off, off) < r * r) return false;
    double best = std::numeric_limits<double>::infinity();
    // The side: |(o + t d) projected across the axis| = r.
    const double a = s.d[u] * s.d[u] + s.d[v] * s.d[v];
    const double b = s.o[u] * s.d[u] + s.o[v] * s.d[v];
    const double k = s.o[u] * s.o[u] + s.o[v] * s.o[v] - r * r;
    if (a > 0) {
        const double disc = b * b - a * k;
        if (disc >= 0) {
            const double t0 = (-b - std::sqrt(disc)) / a;
            const double y = s.o[axis] + t0 * s.d[axis];
            if (y >= -halfHeight && y <= halfHeight && Accept(t0, best)) {
                n = D3{};
                n[u] = (s.o[u] + t0 * s.d[u]) / r;
                n[v] = (s.o[v] + t0 * s.d[v]) / r;
            }
        }
    }
    for (double end : {-halfHeight, halfHeight}) {
        D3 c{};
        c[axis] = end;
        double tc;
        D3 nc;
        if (Sphere(s.o, s.d, c, r, tc, nc) && Accept(tc, best)) n = nc;
    }
    if (!(best <= 1)) return false;
    t = best;
    return true;
}

}  // namespace

bool IsPrimitive(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

bool RayPrimitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                  const btVector3& to, btScalar& fraction, btVector3& normal) {
    const LocalSegment s = ToLocal(pose, from, to);
    double t = 0;
    D3 n;
    bool hit = false;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            // The margin is inside the half extents Bullet collides with.
            hit = Box(s, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, n);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            hit = Sphere(s.o, s.d, D3{}, static_cast<const btSphereShape&>(shape).getRadius(), t, n);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            hit = Capsule(s, c.getUpAxis(), c.getRadius(), c.getHalfHeight(), t, n);
            break;
        }
        default:
            return false;
    }
    if (!hit) return false;
    fraction = static_cast<btScalar>(t);
    normal = ToWorld(s, n);
    return true;
}

}  // namespace eng
