#include "content/models/Models.h"

#include <cmath>

#include "content/models/Shapes.h"

namespace content::models {

using eng::Color;
using eng::Vec3;
namespace m = eng::math;

namespace {
Color Darker(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
const Color kGlass(0.15f, 0.25f, 0.35f), kDark(0.12f, 0.12f, 0.14f), kChrome(0.75f, 0.75f, 0.78f),
    kWhite(0.95f, 0.95f, 0.95f), kRedLight(0.9f, 0.1f, 0.1f), kHeadLight(1.0f, 0.95f, 0.7f);
}  // namespace

VehicleMeshes Vehicle(const std::string& style) {
    // Painted parts are white so that the body material's colour shows; details keep theirs.
    ShapeBuilder b, d;
    const Color body(1, 1, 1), trim(0.6f, 0.6f, 0.6f);
    if (style == "buggy") {
        b.Box(At({0, -0.1f, 0}), {1.2f, 0.25f, 2.0f}, trim);
        b.Frustum(At({0, 0.12f, -0.1f}), {1.1f, 0.25f, 1.4f}, 0.85f, 0.8f, body);
        // Roll cage.
        for (float x : {-0.5f, 0.5f}) {
            d.Box(At({x, 0.55f, -0.2f}), {0.08f, 0.7f, 0.08f}, kDark);
            d.Box(At({x, 0.55f, 0.4f}), {0.08f, 0.7f, 0.08f}, kDark);
        }
        d.Box(At({0, 0.9f, 0.1f}), {1.1f, 0.08f, 0.7f}, kDark);
        d.Box(At({0, 0.05f, 1.05f}), {1.3f, 0.15f, 0.12f}, kChrome);
    } else if (style == "micro") {
        b.Frustum(At({0, 0.0f, 0}), {1.15f, 0.5f, 1.6f}, 0.9f, 0.85f, body);
        d.Frustum(At({0, 0.45f, -0.1f}), {1.0f, 0.4f, 1.0f}, 0.85f, 0.8f, kGlass);
        d.Sphere(At({0, 0.72f, -0.1f}), 0.12f, 4, 6, kWhite);
    } else if (style == "muscle") {
        b.Box(At({0, -0.05f, 0}), {1.45f, 0.4f, 2.5f}, body);
        d.Frustum(At({0, 0.32f, -0.25f}), {1.25f, 0.35f, 1.1f}, 0.85f, 0.7f, kGlass);
        d.Box(At({0, 0.2f, 0.75f}), {0.5f, 0.12f, 0.6f}, kChrome);  // blower
        b.Box(At({0, 0.05f, 0.8f}), {1.3f, 0.04f, 0.3f}, Color(0.4f, 0.4f, 0.4f));
        for (float x : {-0.3f, 0.3f}) d.Box(At({x, 0.0f, -1.26f}), {0.25f, 0.12f, 0.04f}, kRedLight);
    } else if (style == "racer") {
        b.Frustum(At({0, -0.1f, 0.2f}), {0.7f, 0.3f, 2.6f}, 0.7f, 0.9f, body);  // nose to tail
        b.Box(At({0, -0.15f, -0.2f}), {1.3f, 0.22f, 1.0f}, trim);               // side pods
        b.Box(At({0, -0.05f, 1.45f}), {1.5f, 0.06f, 0.35f}, body);              // front wing
        b.Box(At({0, 0.45f, -1.1f}), {1.4f, 0.08f, 0.4f}, body);                // rear wing
        for (float x : {-0.6f, 0.6f}) d.Box(At({x, 0.2f, -1.1f}), {0.06f, 0.45f, 0.3f}, kDark);
        d.Sphere(At({0, 0.25f, -0.1f}), 0.22f, 4, 8, kWhite);  // helmet
    } else if (style == "rocket") {
        b.Frustum(At({0, -0.05f, 0.1f}), {1.2f, 0.4f, 2.3f}, 0.75f, 0.8f, body);
        d.Cylinder(At({0, 0.28f, -0.9f}), 0.22f, 0.9f, 2, 8, kChrome);  // rocket
        d.Cone(At({0, 0.28f, -0.45f}, Vec3(1.0f), m::Euler(90, 0, 0)), 0.22f, 0.35f, 8, kRedLight);
        d.Frustum(At({0, 0.3f, 0.3f}), {0.9f, 0.3f, 0.7f}, 0.8f, 0.7f, kGlass);
        for (float x : {-0.62f, 0.62f}) b.Wedge(At({x, 0.1f, -0.9f}), {0.06f, 0.35f, 0.5f}, trim);
    } else {  // roadster
        b.Frustum(At({0, -0.05f, 0}), {1.35f, 0.38f, 2.3f}, 0.92f, 0.95f, body);
        b.Frustum(At({0, 0.22f, 0.55f}), {1.15f, 0.12f, 0.6f}, 0.8f, 0.6f,
                  Color(0.85f, 0.85f, 0.85f));                                     // hood bulge
        d.Frustum(At({0, 0.3f, 0.1f}), {1.1f, 0.25f, 0.12f}, 0.9f, 1.0f, kGlass);  // windscreen
        d.Box(At({0, 0.2f, -0.4f}), {0.9f, 0.1f, 0.5f}, kDark);                    // cockpit
        b.Box(At({0, 0.3f, -1.05f}), {1.2f, 0.05f, 0.25f}, trim);                  // spoiler
        for (float x : {-0.45f, 0.45f}) d.Box(At({x, 0.2f, -1.05f}), {0.05f, 0.15f, 0.1f}, kDark);
    }
    // Lights and the exhaust every kart shares.
    for (float x : {-0.4f, 0.4f}) d.Box(At({x, 0.0f, 1.12f}), {0.22f, 0.1f, 0.05f}, kHeadLight);
    d.Cylinder(At({0.3f, -0.15f, -1.2f}), 0.07f, 0.25f, 2, 6, kChrome);
    return {b.Build(), d.Build()};
}

std::shared_ptr<eng::Mesh> Wheel(float radius, float width) {
    ShapeBuilder b;
    // Local z is the axle.
    b.Cylinder(At({0, 0, 0}), radius, width, 2, 10, kDark);
    b.Cylinder(At({0, 0, 0}), radius * 0.55f, width * 1.05f, 2, 6, kChrome);
    // A marker so the spin is visible.
    b.Box(At({0, radius * 0.75f, 0}), {radius * 0.25f, radius * 0.35f, width * 1.08f}, kWhite);
    return b.Build();
}

std::shared_ptr<eng::Mesh> Rider(const std::string& style, const Color& fur, const Color& accent) {
    ShapeBuilder b;
    // Seated body, head above; origin at the seat.
    b.Frustum(At({0, 0.25f, 0}), {0.5f, 0.5f, 0.4f}, 0.8f, 0.8f, fur);
    b.Sphere(At({0, 0.7f, 0.05f}), 0.26f, 5, 8, fur);
    b.Sphere(At({-0.09f, 0.76f, 0.27f}), 0.04f, 2, 4, kDark);
    b.Sphere(At({0.09f, 0.76f, 0.27f}), 0.04f, 2, 4, kDark);
    if (style == "bear") {
        for (float x : {-0.18f, 0.18f}) b.Sphere(At({x, 0.95f, 0}), 0.08f, 3, 6, accent);
        b.Sphere(At({0, 0.66f, 0.26f}), 0.07f, 3, 6, accent);
    } else if (style == "fox" || style == "cat") {
        for (float x : {-0.13f, 0.13f}) b.Cone(At({x, 0.88f, 0}), 0.08f, 0.2f, 4, fur);
        b.Cone(At({0, 0.66f, 0.22f}, Vec3(1.0f), m::Euler(90, 0, 0)), 0.09f, 0.18f, 5, accent);
        if (style == "cat")
            for (float y : {0.2f, 0.35f}) b.Box(At({0, y, 0.2f}), {0.5f, 0.04f, 0.05f}, accent);
    } else if (style == "rabbit") {
        for (float x : {-0.09f, 0.09f}) b.Box(At({x, 1.05f, 0}), {0.07f, 0.35f, 0.04f}, accent);
    } else if (style == "penguin") {
        b.Frustum(At({0, 0.25f, 0.16f}), {0.32f, 0.45f, 0.1f}, 0.8f, 1, kWhite);
        b.Cone(At({0, 0.68f, 0.25f}, Vec3(1.0f), m::Euler(90, 0, 0)), 0.06f, 0.15f, 4, accent);
    } else if (style == "frog") {
        for (float x : {-0.12f, 0.12f}) b.Sphere(At({x, 0.92f, 0.12f}), 0.08f, 3, 6, accent);
    }
    return b.Build();
}

std::shared_ptr<eng::Mesh> ItemBox() {
    ShapeBuilder b;
    b.Box(At({0, 0, 0}), {1.0f, 1.0f, 1.0f}, Color(0.2f, 0.6f, 1.0f, 0.85f));
    // A question mark on the faces, in blocks.
    for (float z : {-0.51f, 0.51f}) {
        b.Box(At({0, 0.22f, z}), {0.4f, 0.1f, 0.02f}, kWhite);
        b.Box(At({0.17f, 0.1f, z}), {0.1f, 0.2f, 0.02f}, kWhite);
        b.Box(At({0.05f, -0.05f, z}), {0.2f, 0.1f, 0.02f}, kWhite);
        b.Box(At({0, -0.28f, z}), {0.1f, 0.1f, 0.02f}, kWhite);
    }
    return b.Build();
}

// Sized to read at race speed from the chase camera: about a kart's width long, with a white
// nose, broad fins and a bright band.
std::shared_ptr<eng::Mesh> Missile(const Color& color) {
    ShapeBuilder b;
    b.Cylinder(At({0, 0, 0}), 0.3f, 1.5f, 2, 10, color);
    b.Cylinder(At({0, 0, 0.2f}), 0.32f, 0.2f, 2, 10, kWhite);
    b.Cone(At({0, 0, 0.75f}, Vec3(1.0f), m::Euler(90, 0, 0)), 0.3f, 0.55f, 10, kWhite);
    for (float a : {45.0f, 135.0f, 225.0f, 315.0f})
        b.Box(At(m::AngleAxis(a, m::kForward) * Vec3(0.42f, 0, -0.55f), Vec3(1.0f),
                 m::AngleAxis(a, m::kForward)),
              {0.34f, 0.05f, 0.42f}, Darker(color, 0.6f));
    return b.Build();
}

std::shared_ptr<eng::Mesh> MissilePickup(int kind) {
    static const Color colors[3] = {Color(0.9f, 0.2f, 0.15f), Color(0.2f, 0.5f, 0.95f),
                                    Color(0.95f, 0.8f, 0.1f)};
    ShapeBuilder b;
    b.Cylinder(At({0, 0.05f, 0}), 0.8f, 0.1f, 1, 12, Color(0.15f, 0.15f, 0.2f));
    b.Cylinder(At({0, 0.9f, 0}, Vec3(1.0f), m::Euler(-60, 0, 0)), 0.2f, 1.0f, 2, 8, colors[kind % 3]);
    return b.Build();
}

std::shared_ptr<eng::Mesh> BoostPad(float width, float length) {
    ShapeBuilder b;
    b.Box(At({0, 0.02f, 0}), {width, 0.04f, length}, Color(0.1f, 0.1f, 0.15f));
    for (int i = 0; i < 3; ++i) {
        float z = -length * 0.3f + i * length * 0.3f;
        b.Wedge(At({-width * 0.22f, 0.05f, z}, Vec3(1.0f), m::Euler(0, 0, 0)),
                {width * 0.35f, 0.03f, length * 0.2f}, Color(1.0f, 0.55f, 0.05f));
        b.Wedge(At({width * 0.22f, 0.05f, z}), {width * 0.35f, 0.03f, length * 0.2f},
                Color(1.0f, 0.55f, 0.05f));
    }
    return b.Build();
}

std::shared_ptr<eng::Mesh> Tree(int variant) {
    ShapeBuilder b;
    Color trunk(0.45f, 0.3f, 0.15f);
    float h = 3.0f + static_cast<float>(variant % 3);
    b.Cylinder(At({0, h * 0.25f, 0}), 0.25f, h * 0.5f, 1, 6, trunk);
    if (variant % 2 == 0) {
        Color leaf(0.15f, 0.45f + 0.05f * (variant % 3), 0.15f);
        b.Cone(At({0, h * 0.4f, 0}), 1.6f, h * 0.6f, 7, leaf);
        b.Cone(At({0, h * 0.7f, 0}), 1.1f, h * 0.5f, 7, Darker(leaf, 1.15f));
    } else {
        b.Sphere(At({0, h * 0.75f, 0}), 1.4f, 4, 7, Color(0.3f, 0.55f, 0.2f));
    }
    return b.Build();
}

std::shared_ptr<eng::Mesh> Rock(int variant) {
    ShapeBuilder b;
    Color c(0.5f, 0.48f, 0.45f);
    b.Sphere(At({0, 0.3f, 0}, Vec3(1.2f + 0.3f * (variant % 3), 0.7f, 1.0f)), 0.8f, 3, 5, c);
    return b.Build();
}

std::shared_ptr<eng::Mesh> TrafficCone() {
    ShapeBuilder b;
    b.Box(At({0, 0.03f, 0}), {0.5f, 0.06f, 0.5f}, Color(0.9f, 0.4f, 0.05f));
    b.Cone(At({0, 0.06f, 0}), 0.2f, 0.7f, 8, Color(1.0f, 0.45f, 0.05f));
    b.Cylinder(At({0, 0.35f, 0}), 0.12f, 0.08f, 1, 8, kWhite);
    return b.Build();
}

std::shared_ptr<eng::Mesh> Trophy() {
    const Color gold(1.0f, 0.78f, 0.2f), darkGold(0.8f, 0.55f, 0.1f), plinth(0.15f, 0.12f, 0.1f);
    ShapeBuilder b;
    b.Box(At({0, 0.1f, 0}), {0.5f, 0.2f, 0.5f}, plinth);
    b.Box(At({0, 0.24f, 0}), {0.34f, 0.08f, 0.34f}, darkGold);
    b.Cylinder(At({0, 0.42f, 0}), 0.05f, 0.28f, 1, 8, gold);
    // The cup: a cone standing on its tip, a rim and two handles.
    b.Cone(At({0, 0.95f, 0}, Vec3(1.0f), eng::math::Euler(180, 0, 0)), 0.26f, 0.42f, 12, gold);
    b.Cylinder(At({0, 0.96f, 0}), 0.27f, 0.04f, 1, 12, darkGold);
    for (float x : {-0.3f, 0.3f}) b.Box(At({x, 0.8f, 0}), {0.06f, 0.22f, 0.05f}, gold);
    return b.Build();
}

std::shared_ptr<eng::Mesh> Barrel() {
    ShapeBuilder b;
    b.Cylinder(At({0, 0.55f, 0}), 0.5f, 1.1f, 1, 10, Color(0.8f, 0.15f, 0.1f));
    b.Cylinder(At({0, 0.55f, 0}), 0.52f, 0.12f, 1, 10, Color(0.95f, 0.85f, 0.1f));
    return b.Build();
}

std::shared_ptr<eng::Mesh> OilSlick() {
    ShapeBuilder b;
    b.Cylinder(At({0, 0.02f, 0}, Vec3(1.2f, 1, 0.9f)), 1.0f, 0.03f, 1, 10, Color(0.05f, 0.05f, 0.08f));
    return b.Build();
}

std::shared_ptr<eng::Mesh> FinishGate(float width) {
    ShapeBuilder b;
    float h = 5.0f, hw = width * 0.5f;
    for (float x : {-hw, hw}) b.Box(At({x, h * 0.5f, 0}), {0.5f, h, 0.5f}, Color(0.9f, 0.9f, 0.9f));
    // A chequered banner.
    int cells = 16;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < 2; ++j)
            b.Box(At({-hw + (i + 0.5f) * width / cells, h - 0.3f - j * 0.5f, 0}), {width / cells, 0.5f, 0.1f},
                  (i + j) % 2 ? kWhite : kDark);
    return b.Build();
}

std::shared_ptr<eng::Mesh> Turntable(float radius) {
    ShapeBuilder b;
    b.Cylinder(At({0, -0.1f, 0}), radius, 0.2f, 1, 24, Color(0.3f, 0.3f, 0.35f));
    b.Cylinder(At({0, 0.0f, 0}), radius * 0.9f, 0.02f, 1, 24, Color(0.85f, 0.55f, 0.1f));
    return b.Build();
}

}  // namespace content::models
