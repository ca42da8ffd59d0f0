#include "content/models/Models.h"

#include <cmath>

#include "content/models/Shapes.h"

namespace content::models {

using eng::Color;
using eng::Vec3;
namespace m = eng::math;

namespace {
// Scales the colour but keeps its alpha. A factor above 1 lightens, as Tree does with 1.15;
// nothing is clamped here.
Color Darker(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
const Color kGlass(0.15f, 0.25f, 0.35f), kDark(0.12f, 0.12f, 0.14f), kChrome(0.75f, 0.75f, 0.78f),
    kWhite(0.95f, 0.95f, 0.95f), kRedLight(0.9f, 0.1f, 0.1f), kHeadLight(1.0f, 0.95f, 0.7f);
}  // namespace

namespace {

const Color kSeat(0.16f, 0.16f, 0.19f), kRubber(0.09f, 0.09f, 0.1f), kRim(0.82f, 0.83f, 0.86f),
    kTrim(0.72f, 0.72f, 0.72f);  // a darker tone of the paint

float Smooth(float a, float b, float x) {
    const float t = m::Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Narrower and lower towards the front: a body that points where it goes.
ShapeBuilder::Bend Taper(float front, float narrow, float drop) {
    return [=](const Vec3& p) {
        const float t = Smooth(0.0f, front, p.z);
        return Vec3(p.x * (1 - narrow * t), p.y > 0 ? p.y - drop * t : p.y, p.z);
    };
}

// What every kart has: the floor pan, bumpers, a seat, a steering wheel, exhausts and lights.
void CommonParts(ShapeBuilder& d, float seatZ, float seatY) {
    d.RoundedBox(At({0, -0.18f, 0}), {0.95f, 0.08f, 1.95f}, 0.04f, kDark, 1);
    d.RoundedBox(At({0, -0.1f, 1.08f}), {1.1f, 0.13f, 0.16f}, 0.06f, Color(0.3f, 0.3f, 0.33f), 1);
    d.RoundedBox(At({0, -0.08f, -1.05f}), {1.05f, 0.15f, 0.14f}, 0.06f, Color(0.3f, 0.3f, 0.33f), 1);
    // The seat: a cushion and a high back, so the driver sits in it, not on the body.
    d.RoundedBox(At({0, seatY, seatZ}), {0.5f, 0.1f, 0.42f}, 0.04f, kSeat, 1);
    d.RoundedBox(At({0, seatY + 0.24f, seatZ - 0.22f}, Vec3(1.0f), m::Euler(-12, 0, 0)), {0.52f, 0.5f, 0.1f},
                 0.05f, kSeat, 1);
    // The steering wheel, tilted towards the driver, on its column.
    const Vec3 hub(0, seatY + 0.34f, seatZ + 0.42f);
    std::vector<Vec3> ring;
    for (int i = 0; i < 12; ++i) {
        const float a = 2 * m::kPi * static_cast<float>(i) / 12;
        ring.push_back(hub + m::Euler(-55, 0, 0) * Vec3(std::cos(a) * 0.13f, std::sin(a) * 0.13f, 0));
    }
    d.Tube(At({0, 0, 0}), ring, 0.022f, 5, kDark, true);
    d.Tube(At({0, 0, 0}), {hub, hub + Vec3(0, -0.12f, 0.22f)}, 0.022f, 5, kDark);
    // Twin exhausts out of the back, bright pipes with dark mouths.
    for (float x : {-0.22f, 0.22f}) {
        d.Tube(At({0, 0, 0}), {{x, 0.0f, -0.78f}, {x * 1.1f, 0.04f, -0.98f}, {x * 1.15f, 0.09f, -1.17f}},
               0.06f, 8, kChrome);
        d.Ellipsoid(At({x * 1.15f, 0.09f, -1.18f}), {0.045f, 0.045f, 0.02f}, 3, 8, kDark);
    }
    for (float x : {-0.34f, 0.34f}) {
        d.Ellipsoid(At({x, 0.04f, 1.04f}), {0.09f, 0.06f, 0.035f}, 3, 8, kHeadLight);
        d.Ellipsoid(At({x, 0.1f, -1.03f}), {0.08f, 0.045f, 0.03f}, 3, 8, kRedLight);
    }
}

// A wing across the back in the paint, on two struts, with end plates.
void RearWing(ShapeBuilder& b, ShapeBuilder& d, float y, float z, float width) {
    b.RoundedBox(At({0, y, z}, Vec3(1.0f), m::Euler(-8, 0, 0)), {width, 0.05f, 0.3f}, 0.02f, Color(1, 1, 1),
                 1);
    for (float x : {-width * 0.5f, width * 0.5f})
        b.RoundedBox(At({x, y - 0.05f, z}), {0.04f, 0.22f, 0.34f}, 0.015f, kTrim, 1);
    for (float x : {-0.25f, 0.25f})
        d.Box(At({x, (y + 0.1f) * 0.5f, z + 0.04f}), {0.04f, y - 0.1f, 0.08f}, kDark);
}

}  // namespace

VehicleMeshes Vehicle(const std::string& style) {
    // Painted parts are white (or a darker grey, the paint's second tone) so that the body
    // material's colour shows; details keep theirs.
    ShapeBuilder b, d;
    const Color paint(1, 1, 1);
    float seatZ = -0.3f, seatY = 0.0f;
    if (style == "buggy") {
        // A tall tub with a roll cage, a bull bar and a spare tyre on the back.
        b.RoundedBox(At({0, 0.05f, 0.05f}), {1.1f, 0.36f, 1.9f}, 0.12f, paint, 2, Taper(0.9f, 0.15f, 0.05f));
        seatY = 0.12f;
        const Color cage(0.15f, 0.15f, 0.17f);
        for (float x : {-0.42f, 0.42f}) {
            d.Tube(At({0, 0, 0}),
                   {{x, 0.2f, -0.75f}, {x, 0.85f, -0.55f}, {x * 0.9f, 0.85f, 0.1f}, {x, 0.25f, 0.45f}},
                   0.035f, 5, cage);
        }
        d.Tube(At({0, 0, 0}), {{-0.4f, 0.85f, -0.5f}, {0.4f, 0.85f, -0.5f}}, 0.035f, 5, cage);
        d.Tube(At({0, 0, 0}), {{-0.38f, 0.85f, 0.05f}, {0.38f, 0.85f, 0.05f}}, 0.035f, 5, cage);
        d.Tube(At({0, 0, 0}),
               {{-0.45f, -0.05f, 1.2f}, {-0.4f, 0.2f, 1.22f}, {0.4f, 0.2f, 1.22f}, {0.45f, -0.05f, 1.2f}},
               0.04f, 5, kChrome);
        d.Lathe(At({0, 0.4f, -0.95f}, Vec3(1.0f), m::Euler(90, 0, 0)),
                {{0.14f, -0.08f}, {0.24f, -0.07f}, {0.26f, 0}, {0.24f, 0.07f}, {0.14f, 0.08f}}, 12, kRubber);
    } else if (style == "micro") {
        // A round bubble with a glass dome.
        b.Ellipsoid(At({0, 0.08f, 0}), {0.58f, 0.32f, 1.0f}, 6, 12, paint);
        b.RoundedBox(At({0, -0.06f, 0}), {1.08f, 0.16f, 1.7f}, 0.07f, kTrim, 1);
        d.Ellipsoid(At({0, 0.34f, 0.25f}), {0.36f, 0.2f, 0.3f}, 4, 10, kGlass,
                    [](const Vec3& p) { return Vec3(p.x, std::max(p.y, 0.0f), p.z); });
        seatY = 0.1f;
        seatZ = -0.25f;
    } else if (style == "muscle") {
        // Wide and low, a long hood with a chrome blower through it, a fat tail.
        b.RoundedBox(At({0, 0.02f, 0.45f}), {1.3f, 0.36f, 1.2f}, 0.13f, paint, 2, Taper(0.6f, 0.1f, 0.06f));
        b.RoundedBox(At({0, 0.0f, -0.78f}), {1.3f, 0.38f, 0.6f}, 0.13f, paint, 2);
        for (float x : {-0.56f, 0.56f})
            b.RoundedBox(At({x, -0.02f, -0.2f}), {0.2f, 0.3f, 0.9f}, 0.08f, kTrim, 1);
        d.RoundedBox(At({0, 0.28f, 0.55f}), {0.42f, 0.16f, 0.42f}, 0.05f, kChrome, 1);
        d.RoundedBox(At({0, 0.4f, 0.6f}), {0.3f, 0.1f, 0.2f}, 0.04f, kDark, 1);
        for (float x : {-0.12f, 0.12f}) d.Box(At({x, 0.211f, 0.45f}), {0.1f, 0.02f, 1.15f}, kWhite);
        RearWing(b, d, 0.42f, -0.98f, 1.2f);
    } else if (style == "racer") {
        // Single seater: a long pointed nose, a front wing, side pods, an airbox and a big wing.
        b.RoundedBox(At({0, 0.0f, 0.55f}), {0.55f, 0.26f, 1.3f}, 0.1f, paint, 2, Taper(0.65f, 0.45f, 0.08f));
        b.RoundedBox(At({0, -0.02f, -0.55f}), {0.6f, 0.3f, 0.9f}, 0.12f, paint, 2);
        for (float x : {-0.42f, 0.42f})
            b.RoundedBox(At({x, -0.04f, -0.3f}), {0.3f, 0.22f, 0.9f}, 0.09f, kTrim, 1);
        b.RoundedBox(At({0, -0.1f, 1.22f}), {1.3f, 0.04f, 0.26f}, 0.02f, paint, 1);
        for (float x : {-0.65f, 0.65f})
            b.RoundedBox(At({x, -0.04f, 1.22f}), {0.04f, 0.14f, 0.3f}, 0.015f, kTrim, 1);
        b.RoundedBox(At({0, 0.32f, -0.62f}), {0.24f, 0.36f, 0.5f}, 0.1f, kTrim, 1);
        d.Box(At({0, 0.13f, 0.95f}), {0.08f, 0.02f, 0.6f}, kWhite);
        RearWing(b, d, 0.58f, -1.0f, 1.3f);
        seatZ = -0.15f;
    } else if (style == "rocket") {
        // A rounded tub with a rocket on its back: cone nose, fins, a glowing nozzle.
        b.RoundedBox(At({0, 0.02f, 0.1f}), {1.15f, 0.34f, 1.9f}, 0.14f, paint, 2, Taper(0.9f, 0.2f, 0.08f));
        d.Lathe(At({0, 0.42f, -0.6f}, Vec3(1.0f), m::Euler(90, 0, 0)),
                {{0.12f, -0.55f}, {0.19f, -0.45f}, {0.2f, 0.2f}, {0.14f, 0.42f}, {0.0f, 0.55f}}, 12, kChrome);
        d.Ellipsoid(At({0, 0.42f, -1.16f}), {0.11f, 0.11f, 0.04f}, 3, 10, Color(1.0f, 0.55f, 0.1f));
        for (int i = 0; i < 3; ++i) {
            const eng::Quat r = m::AngleAxis(90.0f + 120.0f * static_cast<float>(i), m::kForward);
            b.Box(Place{Vec3(0, 0.42f, -0.95f) + r * Vec3(0.24f, 0, 0), r, Vec3(1.0f)}, {0.2f, 0.03f, 0.3f},
                  kTrim);
        }
        seatZ = -0.05f;
    } else {  // roadster
        // Hood and tail in one smooth shell, side pods along the cockpit, a wing on the back.
        b.RoundedBox(At({0, 0.02f, 0.55f}), {1.15f, 0.34f, 1.0f}, 0.14f, paint, 2, Taper(0.5f, 0.22f, 0.1f));
        b.RoundedBox(At({0, 0.0f, -0.78f}), {1.12f, 0.34f, 0.55f}, 0.14f, paint, 2);
        for (float x : {-0.5f, 0.5f})
            b.RoundedBox(At({x, -0.04f, -0.2f}), {0.18f, 0.26f, 0.8f}, 0.08f, kTrim, 1);
        d.RoundedBox(At({0, 0.27f, 0.2f}, Vec3(1.0f), m::Euler(-35, 0, 0)), {0.85f, 0.22f, 0.04f}, 0.03f,
                     kGlass, 1);
        d.Box(At({0, 0.194f, 0.7f}), {0.16f, 0.02f, 0.75f}, kWhite);
        RearWing(b, d, 0.45f, -0.95f, 1.15f);
    }
    CommonParts(d, seatZ, seatY);
    return {b.Build(), d.Build()};
}

std::shared_ptr<eng::Mesh> Wheel(float radius, float width) {
    // Local z is the axle: a rounded tyre with a tread line, a light rim with five spokes (so the
    // turn shows) and a hub in the middle, the same from either side.
    ShapeBuilder b;
    const float h = width * 0.5f, r = radius;
    const eng::Quat axle = m::Euler(90, 0, 0);
    b.Lathe(At({0, 0, 0}, Vec3(1.0f), axle),
            {{r * 0.62f, -h},
             {r * 0.9f, -h * 1.02f},
             {r * 0.99f, -h * 0.75f},
             {r, -h * 0.3f},
             {r * 0.97f, 0},
             {r, h * 0.3f},
             {r * 0.99f, h * 0.75f},
             {r * 0.9f, h * 1.02f},
             {r * 0.62f, h}},
            14, kRubber);
    // The rim's face on each side, just inside the sidewall.
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * h * 0.82f;
        b.Cylinder(At({0, 0, z}), r * 0.64f, 0.02f, 2, 12, kRim);
        for (int i = 0; i < 5; ++i) {
            const eng::Quat spin = m::AngleAxis(72.0f * static_cast<float>(i), m::kForward);
            b.Box(Place{spin * Vec3(0, r * 0.3f, z + side * 0.02f), spin, Vec3(1.0f)},
                  {r * 0.14f, r * 0.5f, 0.02f}, Color(0.55f, 0.56f, 0.6f));
        }
        b.Cylinder(At({0, 0, z + side * 0.03f}), r * 0.16f, 0.03f, 2, 8, kChrome);
    }
    return b.Build();
}

namespace {

// The rider's parts, in the order they are laid down (the mesh keeps that order).
struct RiderLook {
    const std::string& style;
    Color skin, light, suit, accent;
};
// Where the big head sits, and its radius.
const Vec3 kRiderHead(0, 0.78f, 0.02f);
constexpr float kRiderHeadRadius = 0.25f;

void RiderBody(ShapeBuilder& b, const RiderLook& r) {
    const std::string& style = r.style;
    const Color& suit = r.suit;
    // Body and arms reaching forward to the wheel.
    b.Ellipsoid(At({0, 0.3f, 0}), {0.22f, 0.27f, 0.17f}, 5, 9, suit);
    if (style == "penguin") b.Ellipsoid(At({0, 0.3f, 0.06f}), {0.16f, 0.22f, 0.13f}, 4, 8, kWhite);
    for (float x : {-1.0f, 1.0f}) {
        b.Tube(At({0, 0, 0}),
               {{0.19f * x, 0.45f, 0.02f}, {0.22f * x, 0.36f, 0.2f}, {0.12f * x, 0.42f, 0.38f}}, 0.055f, 6,
               suit);
        b.Ellipsoid(At({0.11f * x, 0.43f, 0.4f}), Vec3(0.06f), 3, 6, kDark);  // gloves
    }
}

void RiderFace(ShapeBuilder& b, const RiderLook& r) {
    const std::string& style = r.style;
    const Vec3 head = kRiderHead;
    const float hr = kRiderHeadRadius;
    const Color &skin = r.skin, &light = r.light, &accent = r.accent;
    // The head.
    b.Ellipsoid(At(head), {hr, hr * 0.94f, hr * 0.92f}, 6, 12, skin);
    // The face, towards +z: a muzzle, a nose, eyes.
    b.Ellipsoid(At(head + Vec3(0, -0.07f, 0.18f)), {0.12f, 0.08f, 0.09f}, 4, 8,
                style == "penguin" ? kWhite : light);
    if (style == "penguin") {
        b.Ellipsoid(At(head + Vec3(0, 0.0f, 0.13f)), {0.17f, 0.16f, 0.12f}, 4, 8, kWhite);
        b.Lathe(At(head + Vec3(0, -0.06f, 0.23f), Vec3(1.0f), m::Euler(90, 0, 0)),
                {{0.05f, 0}, {0.0f, 0.12f}}, 6, accent);
    } else {
        b.Ellipsoid(At(head + Vec3(0, -0.04f, 0.27f)), {0.04f, 0.03f, 0.025f}, 3, 6, kDark);
    }
    for (float x : {-1.0f, 1.0f}) {
        const Vec3 eye = head + Vec3(0.085f * x, 0.05f, 0.2f);
        if (style == "bear") b.Ellipsoid(At(eye + Vec3(0, 0, -0.01f)), {0.06f, 0.07f, 0.03f}, 3, 6, accent);
        b.Ellipsoid(At(eye), {0.042f, 0.05f, 0.025f}, 3, 6, kWhite);
        b.Ellipsoid(At(eye + Vec3(0, 0, 0.018f)), {0.022f, 0.03f, 0.015f}, 3, 6, kDark);
    }
}

void RiderHeadwear(ShapeBuilder& b, const RiderLook& r) {
    const std::string& style = r.style;
    const Vec3 head = kRiderHead;
    const float hr = kRiderHeadRadius;
    const Color &skin = r.skin, &accent = r.accent;
    // Ears, and what is worn on the head.
    const Color cap = style == "bear" ? Color(0.85f, 0.12f, 0.1f) : style == "cat" ? kDark : accent;
    if (style == "bear" || style == "cat" || style == "fox") {
        // A cap with a peak forwards; the ears stand out of it.
        b.Ellipsoid(At(head + Vec3(0, 0.05f, 0)), {hr * 1.03f, hr * 0.78f, hr * 1.0f}, 4, 12, cap,
                    [](const Vec3& p) { return Vec3(p.x, std::max(p.y, 0.02f), p.z); });
        b.RoundedBox(At(head + Vec3(0, 0.08f, 0.24f), Vec3(1.0f), m::Euler(-12, 0, 0)), {0.3f, 0.025f, 0.16f},
                     0.012f, cap, 1);
    }
    if (style == "bear") {
        for (float x : {-1.0f, 1.0f})
            b.Ellipsoid(At(head + Vec3(0.19f * x, 0.2f, -0.02f)), {0.08f, 0.08f, 0.05f}, 3, 8, accent);
    } else if (style == "fox" || style == "cat") {
        for (float x : {-1.0f, 1.0f}) {
            const eng::Quat tilt = m::Euler(0, 0, -18 * x);
            b.Lathe(Place{head + Vec3(0.14f * x, 0.15f, -0.02f), tilt, Vec3(1, 1, 0.5f)},
                    {{0.075f, 0}, {0.0f, style == "fox" ? 0.2f : 0.15f}}, 6, skin);
            b.Lathe(Place{head + Vec3(0.14f * x, 0.16f, 0.005f), tilt, Vec3(1, 1, 0.4f)},
                    {{0.045f, 0}, {0.0f, 0.12f}}, 5, style == "fox" ? kDark : Color(0.95f, 0.7f, 0.7f));
        }
        if (style == "cat")
            for (float y : {0.1f, 0.0f, -0.1f})  // tiger stripes on the back of the head
                b.RoundedBox(At(head + Vec3(0, y, -0.235f)), {0.2f - std::fabs(y), 0.025f, 0.04f}, 0.01f,
                             accent, 1);
    } else if (style == "rabbit") {
        for (float x : {-1.0f, 1.0f})
            b.Ellipsoid(At(head + Vec3(0.09f * x, 0.34f, -0.05f), Vec3(1.0f), m::Euler(-15, 0, 10 * x)),
                        {0.055f, 0.22f, 0.035f}, 4, 7, skin);
        b.RoundedBox(At(head + Vec3(0, 0.12f, 0)), {0.46f, 0.06f, 0.44f}, 0.03f, accent, 1);  // a headband
    } else {
        // Penguin and frog: a racing helmet with a visor stripe; the frog's eyes sit on top of it.
        b.Ellipsoid(At(head + Vec3(0, 0.02f, -0.01f)), {hr * 1.1f, hr * 1.0f, hr * 1.08f}, 5, 12,
                    style == "frog" ? kWhite : accent,
                    [](const Vec3& p) { return Vec3(p.x, std::max(p.y, -0.05f), p.z); });
        b.RoundedBox(At(head + Vec3(0, 0.0f, 0.23f)), {0.36f, 0.09f, 0.06f}, 0.03f, kGlass, 1);
        b.RoundedBox(At(head + Vec3(0, 0.17f, 0)), {0.06f, 0.04f, 0.5f}, 0.02f, kRedLight, 1);
        if (style == "frog")
            for (float x : {-1.0f, 1.0f}) {
                b.Ellipsoid(At(head + Vec3(0.12f * x, 0.28f, 0.08f)), Vec3(0.08f), 4, 8, skin);
                b.Ellipsoid(At(head + Vec3(0.12f * x, 0.3f, 0.15f)), {0.04f, 0.045f, 0.02f}, 3, 6, kDark);
            }
    }
}

void RiderTail(ShapeBuilder& b, const RiderLook& r) {
    const std::string& style = r.style;
    const Color &skin = r.skin, &accent = r.accent;
    // Tails, seen over the seat's back.
    if (style == "fox") {
        b.Tube(At({0, 0, 0}), {{0, 0.12f, -0.2f}, {0.12f, 0.3f, -0.45f}, {0.22f, 0.55f, -0.5f}}, 0.1f, 8,
               skin);
        b.Ellipsoid(At({0.24f, 0.62f, -0.5f}), {0.11f, 0.13f, 0.11f}, 4, 8, kWhite);
    } else if (style == "cat") {
        b.Tube(At({0, 0, 0}),
               {{0, 0.1f, -0.2f}, {0.15f, 0.25f, -0.42f}, {0.18f, 0.55f, -0.45f}, {0.1f, 0.68f, -0.4f}},
               0.04f, 6, skin);
    } else if (style == "rabbit") {
        b.Ellipsoid(At({0, 0.14f, -0.22f}), Vec3(0.09f), 4, 8, kWhite);
    } else if (style == "bear") {
        b.Ellipsoid(At({0, 0.12f, -0.2f}), Vec3(0.07f), 3, 6, accent);
    }
}

}  // namespace

std::shared_ptr<eng::Mesh> Rider(const std::string& style, const Color& fur, const Color& accent) {
    // Seated, origin at the seat, facing +z, with a big head: from behind the chase camera sees
    // the ears, the cap or helmet and the tail; from the front the face.
    const Color skin = Darker(fur, 1.0f),
                light(m::Lerp(fur.r, 1.0f, 0.55f), m::Lerp(fur.g, 1.0f, 0.55f), m::Lerp(fur.b, 1.0f, 0.55f));
    Color suit = accent;
    if (style == "fox") suit = Color(0.18f, 0.38f, 0.85f);
    if (style == "frog") suit = Color(0.95f, 0.75f, 0.15f);
    if (style == "rabbit") suit = Color(0.55f, 0.3f, 0.75f);
    const RiderLook look{style, skin, light, suit, accent};
    ShapeBuilder b;
    RiderBody(b, look);
    RiderFace(b, look);
    RiderHeadwear(b, look);
    RiderTail(b, look);
    return b.Build();
}

std::shared_ptr<eng::Mesh> ItemBox() {
    // The box itself, see-through (its material is): rounded, with bright edges.
    ShapeBuilder b;
    b.RoundedBox(At({0, 0, 0}), Vec3(1.0f), 0.16f, Color(0.35f, 0.7f, 1.0f, 0.55f), 2);
    return b.Build();
}

std::shared_ptr<eng::Mesh> ItemMark() {
    // A question mark, solid, to spin inside the box.
    ShapeBuilder b;
    const Color gold(1.0f, 0.85f, 0.2f);
    std::vector<Vec3> hook;
    for (int i = 0; i <= 8; ++i) {
        const float a = m::kPi * (1.1f - 1.35f * static_cast<float>(i) / 8);
        hook.push_back({std::cos(a) * 0.16f, 0.14f + std::sin(a) * 0.14f, 0});
    }
    hook.push_back({0, -0.06f, 0});
    b.Tube(At({0, 0, 0}), hook, 0.055f, 6, gold);
    b.Ellipsoid(At({0, -0.24f, 0}), Vec3(0.065f), 3, 6, gold);
    return b.Build();
}

std::shared_ptr<eng::Mesh> Missile(int kind, const Color& color) {
    // Told apart at a glance: the homing one slim with a seeker eye, the bouncer a banded ball,
    // the rocket fat and long with big fins. Each about a kart's width, nose along +z.
    ShapeBuilder b;
    const Color fin = Darker(color, 0.6f);
    if (kind == 1) {
        b.Ellipsoid(At({0, 0, 0}), Vec3(0.42f), 6, 12, color);
        b.Tube(
            At({0, 0, 0}),
            [] {
                std::vector<Vec3> ring;
                for (int i = 0; i < 16; ++i) {
                    const float a = 2 * m::kPi * static_cast<float>(i) / 16;
                    ring.push_back({std::cos(a) * 0.42f, 0, std::sin(a) * 0.42f});
                }
                return ring;
            }(),
            0.06f, 6, kWhite, true);
        for (int i = 0; i < 3; ++i) {
            const eng::Quat r = m::AngleAxis(120.0f * static_cast<float>(i), m::kForward);
            b.Box(Place{r * Vec3(0, 0.3f, -0.38f), r, Vec3(1.0f)}, {0.05f, 0.2f, 0.26f}, fin);
        }
        return b.Build();
    }
    const bool rocket = kind == 2;
    const float radius = rocket ? 0.34f : 0.24f, length = rocket ? 1.8f : 1.4f;
    const float h = length * 0.5f;
    b.Lathe(At({0, 0, 0}, Vec3(1.0f), m::Euler(90, 0, 0)),
            {{radius * 0.7f, -h},
             {radius, -h * 0.85f},
             {radius, h * 0.35f},
             {radius * 0.75f, h * 0.7f},
             {radius * 0.25f, h * 0.95f},
             {0.0f, h}},
            12, color);
    if (rocket) {
        for (float z : {-0.2f, 0.25f})
            b.Cylinder(At({0, 0, z}), radius * 1.02f, 0.08f, 2, 12, kDark);  // black bands
        b.Lathe(At({0, 0, -h}, Vec3(1.0f), m::Euler(90, 0, 0)),
                {{radius * 0.55f, -0.12f}, {radius * 0.7f, 0.02f}}, 10, kChrome);  // the nozzle
    } else {
        b.Cylinder(At({0, 0, 0.1f}), radius * 1.03f, 0.16f, 2, 12, kWhite);
        b.Ellipsoid(At({0, 0, h * 0.82f}), {radius * 0.55f, radius * 0.55f, radius * 0.4f}, 4, 8,
                    Color(0.3f, 0.85f, 1.0f));  // the seeker's eye
    }
    const int fins = 4;
    const Vec3 finSize = rocket ? Vec3(0.05f, 0.42f, 0.55f) : Vec3(0.04f, 0.26f, 0.36f);
    for (int i = 0; i < fins; ++i) {
        const eng::Quat r = m::AngleAxis(45.0f + 90.0f * static_cast<float>(i), m::kForward);
        b.Box(Place{r * Vec3(0, radius + finSize.y * 0.4f, -h * 0.7f), r, Vec3(1.0f)}, finSize, fin);
    }
    return b.Build();
}

// Kinds repeat after three, so kind 4 has the colour of kind 1. The kind must not be negative: the
// remainder would be negative too and index before the array.
std::shared_ptr<eng::Mesh> MissilePickup(int kind) {
    static const Color colors[3] = {Color(0.9f, 0.2f, 0.15f), Color(0.2f, 0.5f, 0.95f),
                                    Color(0.95f, 0.8f, 0.1f)};
    ShapeBuilder b;
    b.Cylinder(At({0, 0.05f, 0}), 0.8f, 0.1f, 1, 12, Color(0.15f, 0.15f, 0.2f));
    // Turning by -60 about x raises the +z end, so the missile points up at a steep angle above
    // its base.
    b.Cylinder(At({0, 0.9f, 0}, Vec3(1.0f), m::Euler(-60, 0, 0)), 0.2f, 1.0f, 2, 8, colors[kind % 3]);
    return b.Build();
}

std::shared_ptr<eng::Mesh> BoostPad(float width, float length) {
    ShapeBuilder b;
    b.Box(At({0, 0.02f, 0}), {width, 0.04f, length}, Color(0.1f, 0.1f, 0.15f));
    for (int i = 0; i < 3; ++i) {
        // Rows sit at -0.3, 0 and 0.3 of the length: for a length of 2, at z -0.6, 0 and 0.6. A
        // wedge stands on its placement instead of being centred on it, so y 0.05 puts it just
        // above the slab's top at 0.04.
        float z = -length * 0.3f + i * length * 0.3f;
        b.Wedge(At({-width * 0.22f, 0.05f, z}, Vec3(1.0f), m::Euler(0, 0, 0)),
                {width * 0.35f, 0.03f, length * 0.2f}, Color(1.0f, 0.55f, 0.05f));
        b.Wedge(At({width * 0.22f, 0.05f, z}), {width * 0.35f, 0.03f, length * 0.2f},
                Color(1.0f, 0.55f, 0.05f));
    }
    return b.Build();
}

// The remainder by 3 sets the height and the parity sets the shape, so six different trees come
// out before they repeat. Variant 4 is 4 high with cones, variant 5 is 5 high with a round crown.
std::shared_ptr<eng::Mesh> Tree(int variant) {
    ShapeBuilder b;
    Color trunk(0.45f, 0.3f, 0.15f);
    float h = 3.0f + static_cast<float>(variant % 3);
    b.Cylinder(At({0, h * 0.25f, 0}), 0.25f, h * 0.5f, 1, 6, trunk);
    if (variant % 2 == 0) {
        Color leaf(0.15f, 0.45f + 0.05f * (variant % 3), 0.15f);
        // Both crowns start below the trunk's top at half the height, which hides it. At a height
        // of 3 the trunk ends at 1.5, the lower cone covers 1.2 to 3.0 and the upper one 2.1 to
        // 3.6.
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
    // Squashed to 0.7 the ball is 0.56 from centre to top, so with its centre at 0.3 it reaches
    // 0.26 below the origin and looks bedded in the ground. The variant stretches it along x by
    // 1.2, 1.5 or 1.8.
    b.Sphere(At({0, 0.3f, 0}, Vec3(1.2f + 0.3f * (variant % 3), 0.7f, 1.0f)), 0.8f, 3, 5, c);
    return b.Build();
}

std::shared_ptr<eng::Mesh> TrafficCone() {
    ShapeBuilder b;
    b.Box(At({0, 0.03f, 0}), {0.5f, 0.06f, 0.5f}, Color(0.9f, 0.4f, 0.05f));
    b.Cone(At({0, 0.06f, 0}), 0.2f, 0.7f, 8, Color(1.0f, 0.45f, 0.05f));
    // At this height the cone's radius is 0.2 * 0.41 / 0.7, about 0.117, so a band of 0.12 barely
    // clears it. Change the cone's size and the band must follow.
    b.Cylinder(At({0, 0.35f, 0}), 0.12f, 0.08f, 1, 8, kWhite);
    return b.Build();
}

std::shared_ptr<eng::Mesh> Trophy() {
    const Color gold(1.0f, 0.78f, 0.2f), darkGold(0.8f, 0.55f, 0.1f), plinth(0.15f, 0.12f, 0.1f);
    ShapeBuilder b;
    b.Box(At({0, 0.1f, 0}), {0.5f, 0.2f, 0.5f}, plinth);
    b.Box(At({0, 0.24f, 0}), {0.34f, 0.08f, 0.34f}, darkGold);
    // The stem runs from y 0.28 to 0.56. The upturned cone hangs 0.42 down from 0.95, so its tip
    // at 0.53 is held inside the stem.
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
    // The disc lies between y 0.005 and 0.035, clear of a ground at 0, and the uneven scale makes
    // it oval.
    b.Cylinder(At({0, 0.02f, 0}, Vec3(1.2f, 1, 0.9f)), 1.0f, 0.03f, 1, 10, Color(0.05f, 0.05f, 0.08f));
    return b.Build();
}

// The posts are centred on the ends of the width, so the free opening is 0.5 narrower than the
// width given.
std::shared_ptr<eng::Mesh> FinishGate(float width) {
    ShapeBuilder b;
    float h = 5.0f, hw = width * 0.5f;
    for (float x : {-hw, hw}) b.Box(At({x, h * 0.5f, 0}), {0.5f, h, 0.5f}, Color(0.9f, 0.9f, 0.9f));
    // A chequered banner.
    int cells = 16;
    // Sixteen columns and two rows fill the width exactly: at a width of 8 each cell is 0.5 wide
    // and the first is centred at x -3.75. The banner hangs from y 4.95 down to 3.95, which is the
    // headroom below it.
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < 2; ++j)
            b.Box(At({-hw + (i + 0.5f) * width / cells, h - 0.3f - j * 0.5f, 0}), {width / cells, 0.5f, 0.1f},
                  (i + j) % 2 ? kWhite : kDark);
    return b.Build();
}

std::shared_ptr<eng::Mesh> Turntable(float radius) {
    ShapeBuilder b;
    // The disc's top is at y 0, so a model placed at 0 stands on it. The orange inner disc rises
    // 0.01 above that to stay visible.
    b.Cylinder(At({0, -0.1f, 0}), radius, 0.2f, 1, 24, Color(0.3f, 0.3f, 0.35f));
    b.Cylinder(At({0, 0.0f, 0}), radius * 0.9f, 0.02f, 1, 24, Color(0.85f, 0.55f, 0.1f));
    return b.Build();
}

}  // namespace content::models
