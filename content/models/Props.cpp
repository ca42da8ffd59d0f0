/*
 * Builds scenery meshes by stacking simple solids in code. Prop picks a helper by kind name, hands
 * it a non-negative variant and a base colour multiplied by the tint, and the helper derives
 * sizes, counts and shades from that variant with small remainders, so the same arguments give the
 * same mesh. Each function fills its own ShapeBuilder around the local origin and returns a copy
 * of its data, so nothing is shared between calls. The gantry comes in pieces: the frame and the
 * lamp positions both measure from kBeamY, and a caller has to place each lamp mesh itself.
 */
#include "content/models/Props.h"

#include <cmath>
#include <vector>

#include "content/models/Paint.h"
#include "content/models/Shapes.h"

namespace content::models {

using eng::Color;
using eng::Vec2;
using eng::Vec3;
namespace m = eng::math;

namespace {

const Color kBark(0.36f, 0.25f, 0.16f), kDeadWood(0.3f, 0.27f, 0.25f), kMetal(0.55f, 0.57f, 0.6f);

// Clamps after scaling, so factors above 1 are fine: Broadleaf reaches 1.01. Alpha is set to 1
// whatever the input had.
Color Tinted(const Color& c, float f) {
    return Color(m::Clamp01(c.r * f), m::Clamp01(c.g * f), m::Clamp01(c.b * f), 1);
}

// A cone of foliage: a slightly hollow underside, so it reads as a tier of branches, not a lid.
void Tier(ShapeBuilder& b, float y, float radius, float height, int sides, const Color& c) {
    // The profile has to run from the bottom up, or Lathe's faces turn inward. It starts on the
    // axis above the rim, which makes the hollow: with y 1.2 and height 2.04 the rim is at 1.2 and
    // the middle of the underside at about 1.57. Both ends have radius 0, so the shape is closed.
    b.Lathe(
        At({0, 0, 0}),
        {{0.0f, y + height * 0.18f}, {radius, y}, {radius * 0.55f, y + height * 0.45f}, {0.0f, y + height}},
        sides, c);
}

// Flares to 1.25 times r0 at the ground and narrows to r1. Neither end reaches radius 0, so the
// tube is open at the top; the callers end it inside the foliage, which hides the hole.
void Trunk(ShapeBuilder& b, float height, float r0, float r1, const Color& c) {
    b.Lathe(At({0, 0, 0}), {{r0 * 1.25f, 0}, {r0, height * 0.15f}, {r1, height}}, 6, c);
}

MeshData Broadleaf(int v, const Color& leaf) {
    ShapeBuilder b;
    const float h = 2.2f + 0.5f * static_cast<float>(v % 3);
    Trunk(b, h + 0.8f, 0.28f, 0.16f, kBark);
    const Vec3 blobs[4] = {
        {0, h + 1.6f, 0}, {0.9f, h + 1.0f, 0.3f}, {-0.8f, h + 1.1f, -0.4f}, {0.1f, h + 0.9f, -0.9f}};
    for (int i = 0; i < 4; ++i) {
        // Blobs shrink down the list, and alternate ones gain 0.2, swapping with the parity of v.
        // For v = 0 the radii are 1.5, 1.45, 1.0 and 0.95; for v = 1 they are 1.7, 1.25, 1.2 and
        // 0.75.
        const float r = 1.5f - 0.25f * static_cast<float>(i) + 0.2f * static_cast<float>((v + i) % 2);
        b.Ellipsoid(At(blobs[i]), Vec3(r, r * 0.85f, r), 4, 7,
                    Tinted(leaf, 0.85f + 0.08f * static_cast<float>((i + v) % 3)));
    }
    return b.data();
}

MeshData Pine(int v, const Color& needles, bool snow) {
    ShapeBuilder b;
    const float h = 6.0f + 1.2f * static_cast<float>(v % 3);
    Trunk(b, h * 0.35f, 0.22f, 0.14f, kBark);
    const int tiers = 3 + v % 2;
    for (int i = 0; i < tiers; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(tiers);
        // Tiers have to overlap to hide the gaps between them: each is 0.34h tall, while the next
        // starts only 0.207h higher with three tiers, or 0.155h with four. Since t stays below 1,
        // the top tier keeps some width.
        const float y = h * (0.2f + 0.62f * t), r = 1.9f * (1.0f - 0.68f * t), th = h * 0.34f;
        // The snow tier below is a slightly larger shell. At 0.42 of the tier's height the green
        // has narrowed to 0.58r and the snow starts at 0.62r; its tip ends at 1.02 of the height,
        // so the green does not poke through.
        Tier(b, y, r, th, 8, Tinted(needles, 0.82f + 0.1f * static_cast<float>(i % 2)));
        // Snow lies on the upper half of each tier.
        if (snow) Tier(b, y + th * 0.42f, r * 0.62f, th * 0.6f, 8, Color(0.93f, 0.95f, 1.0f));
    }
    return b.data();
}

MeshData Palm(int v, const Color& leaf) {
    ShapeBuilder b;
    const float h = 5.5f + 0.8f * static_cast<float>(v % 3);
    const float lean = 0.9f + 0.4f * static_cast<float>(v % 2);
    std::vector<Vec3> trunk;
    for (int i = 0; i <= 5; ++i) {
        const float t = static_cast<float>(i) / 5.0f;
        // Squaring t keeps the foot upright and puts most of the bend near the top. For v = 0 the
        // last point is (0.9, 5.5, 0), and the fronds hang from there, not from the origin's axis.
        trunk.push_back({lean * t * t, h * t, 0});
    }
    b.Tube(At({0, 0, 0}), trunk, 0.2f, 6, Color(0.55f, 0.42f, 0.28f));
    const Vec3 top = trunk.back();
    for (int i = 0; i < 7; ++i) {
        const float yaw = static_cast<float>(i) * 360.0f / 7.0f + 20.0f * static_cast<float>(v);
        const eng::Quat r = m::Euler(28.0f + 8.0f * static_cast<float>(i % 2), yaw, 0);
        // The same rotation offsets the box and turns it, so the inner end stays at the crown: 2.6
        // long and centred 1.2 out, it reaches from 0.1 behind the top to 2.5 beyond it.
        b.Box(Place{top + r * Vec3(0, 0, 1.2f), r, Vec3(1.0f)}, {0.7f, 0.05f, 2.6f},
              Tinted(leaf, 0.85f + 0.1f * static_cast<float>(i % 2)));
    }
    for (int i = 0; i < 3; ++i)
        b.Ellipsoid(At(top + Vec3(0.25f * std::cos(static_cast<float>(i) * 2.1f), -0.3f,
                                  0.25f * std::sin(static_cast<float>(i) * 2.1f))),
                    Vec3(0.16f), 3, 5, Color(0.4f, 0.3f, 0.15f));
    return b.data();
}

MeshData Cactus(int v, const Color& skin) {
    ShapeBuilder b;
    const float h = 2.4f + 0.6f * static_cast<float>(v % 3);
    b.Lathe(At({0, 0, 0}), {{0.3f, 0}, {0.32f, h * 0.8f}, {0.24f, h * 0.95f}, {0.0f, h}}, 8, skin);
    for (int side : {-1, 1}) {
        // Even variants get the -x arm only, odd ones both.
        if (v % 2 == 0 && side > 0) continue;
        // The + 2 keeps the remainder non-negative when v is 0 and side is -1. With v = 1 the arms
        // leave at 0.55h and 0.45h, so a pair is not level.
        const float y0 = h * (0.35f + 0.1f * static_cast<float>((v + side + 2) % 3));
        const float s = static_cast<float>(side);
        b.Tube(At({0, 0, 0}),
               {{0.2f * s, y0, 0},
                {0.65f * s, y0 + 0.05f, 0},
                {0.75f * s, y0 + 0.35f, 0},
                {0.75f * s, y0 + 1.0f, 0}},
               0.17f, 6, Tinted(skin, 0.92f));
        // Tube leaves its ends open. This ball of the same radius caps the tip, while the other
        // end starts at 0.2, inside the body.
        b.Ellipsoid(At({0.75f * s, y0 + 1.0f, 0}), Vec3(0.17f), 3, 6, Tinted(skin, 0.92f));
    }
    return b.data();
}

MeshData Rock(int v, const Color& stone, float size) {
    ShapeBuilder b;
    const uint32_t seed = 300u + static_cast<uint32_t>(v) * 7u;
    // The lowest point lies between 0.21 and 0.525 of size below the ground, so the rock does not
    // hover. Noise is sampled by direction from the centre, so points that meet at the seam or a
    // pole move together and the skin stays closed; 0..1 noise scales them by 0.8 to 1.25.
    b.Ellipsoid(At({0, size * 0.35f, 0}), Vec3(size, size * 0.7f, size * 0.85f), 5, 8, stone,
                [&](const Vec3& p) {
                    const Vec3 d = m::Normalized(p);
                    const float n = Noise(d.x * 2.5f + d.y * 1.3f + 5, d.z * 2.5f - d.y * 0.7f + 5, seed);
                    return p * (0.8f + 0.45f * n);
                });
    return b.data();
}

MeshData Bush(int v, const Color& leaf) {
    ShapeBuilder b;
    for (int i = 0; i < 3; ++i) {
        const float a = static_cast<float>(i) * 2.2f + static_cast<float>(v);
        const float r = 0.7f + 0.15f * static_cast<float>((i + v) % 3);
        // The centre is at 0.6r and the vertical radius is 0.75r, which sinks each clump 0.15r
        // into the ground. Steps of 2.2 radians spread the three roughly evenly, and v turns the
        // whole bush.
        b.Ellipsoid(At({0.5f * std::cos(a), r * 0.6f, 0.5f * std::sin(a)}), Vec3(r, r * 0.75f, r), 3, 6,
                    Tinted(leaf, 0.8f + 0.1f * static_cast<float>(i)));
    }
    return b.data();
}

MeshData Building(int v, const Color& tint) {
    ShapeBuilder b;
    static const Color walls[] = {Color(0.85f, 0.8f, 0.72f), Color(0.62f, 0.66f, 0.72f),
                                  Color(0.8f, 0.55f, 0.45f), Color(0.9f, 0.9f, 0.88f)};
    const Color wall = Color(walls[v % 4].r * tint.r, walls[v % 4].g * tint.g, walls[v % 4].b * tint.b);
    // Multiplying by 5 before the remainder makes neighbouring variants differ in height: v = 0 to
    // 6 gives 3, 8, 6, 4, 9, 7 and 5 floors, at 3 m each.
    const int floors = 3 + (v * 5) % 7;
    const float w = 8.0f + 2.0f * static_cast<float>(v % 3),
                d = 8.0f + 2.0f * static_cast<float>((v + 1) % 3);
    const float h = static_cast<float>(floors) * 3.0f;
    b.Box(At({0, h * 0.5f, 0}), {w, h, d}, wall);
    // Bands of windows, one a floor, a little proud of the wall.
    const Color glass(0.2f, 0.28f, 0.38f);
    // Each band is a slab through the whole building, from 0.95 to 2.25 above its floor. The extra
    // 0.1 brings it 0.05 out on each side, so glass and wall do not share a plane and flicker.
    for (int f = 0; f < floors; ++f)
        b.Box(At({0, 1.6f + 3.0f * static_cast<float>(f), 0}), {w + 0.1f, 1.3f, d + 0.1f}, glass);
    b.Box(At({0, h + 0.3f, 0}), {w * 0.4f, 0.6f, d * 0.4f}, Tinted(wall, 0.7f));  // plant room
    return b.data();
}

MeshData DeadTree(int v) {
    ShapeBuilder b;
    const float h = 3.5f + 0.7f * static_cast<float>(v % 3);
    b.Tube(At({0, 0, 0}), {{0, 0, 0}, {0.1f, h * 0.5f, 0}, {-0.1f, h, 0.1f}}, 0.18f, 5, kDeadWood);
    for (int i = 0; i < 3; ++i) {
        const float a = static_cast<float>(i) * 2.1f + static_cast<float>(v);
        const float y = h * (0.45f + 0.15f * static_cast<float>(i));
        const Vec3 dir(std::cos(a), 0.7f, std::sin(a));
        // Branches start on the y axis, which stays inside the bent trunk of radius 0.18, so their
        // open inner ends are hidden.
        b.Tube(At({0, 0, 0}), {{0, y, 0}, dir * 0.8f + Vec3(0, y, 0), dir * 1.5f + Vec3(0, y + 0.3f, 0)},
               0.08f, 4, kDeadWood);
    }
    return b.data();
}

MeshData Lamp() {
    ShapeBuilder b;
    b.Cylinder(At({0, 2.5f, 0}), 0.08f, 5.0f, 1, 6, kMetal);
    b.Box(At({0.6f, 4.95f, 0}), {1.2f, 0.08f, 0.1f}, kMetal);
    b.RoundedBox(At({1.1f, 4.85f, 0}), {0.5f, 0.15f, 0.25f}, 0.05f, Color(1.0f, 0.95f, 0.75f), 1);
    return b.data();
}

}  // namespace

MeshData Prop(const std::string& kind, int variant, const Color& tint) {
    // A variant and its negative give the same prop. The helpers need this, as v % 4 indexes the
    // wall colours and other remainders set sizes and counts.
    const int v = variant < 0 ? -variant : variant;
    if (kind == "broadleaf") return Broadleaf(v, Color(0.32f * tint.r, 0.55f * tint.g, 0.2f * tint.b));
    if (kind == "pine") return Pine(v, Color(0.16f * tint.r, 0.4f * tint.g, 0.2f * tint.b), false);
    if (kind == "snowpine") return Pine(v, Color(0.14f * tint.r, 0.34f * tint.g, 0.24f * tint.b), true);
    if (kind == "palm") return Palm(v, Color(0.3f * tint.r, 0.6f * tint.g, 0.22f * tint.b));
    if (kind == "cactus") return Cactus(v, Color(0.3f * tint.r, 0.55f * tint.g, 0.3f * tint.b));
    if (kind == "bush") return Bush(v, Color(0.28f * tint.r, 0.5f * tint.g, 0.2f * tint.b));
    if (kind == "building") return Building(v, tint);
    if (kind == "deadtree") return DeadTree(v);
    if (kind == "lamp") return Lamp();
    if (kind == "boulder")
        return Rock(v, Color(0.62f * tint.r, 0.42f * tint.g, 0.32f * tint.b),
                    2.5f + static_cast<float>(v % 3));
    return Rock(v, Color(0.55f * tint.r, 0.53f * tint.g, 0.5f * tint.b),
                0.6f + 0.3f * static_cast<float>(v % 3));
}

MeshData Grandstand(float length, uint32_t seed) {
    ShapeBuilder b;
    const int rows = 6;
    const Color concrete(0.72f, 0.72f, 0.74f), seatA(0.15f, 0.35f, 0.8f), seatB(0.9f, 0.9f, 0.92f);
    static const Color shirts[] = {Color(0.9f, 0.2f, 0.15f), Color(0.95f, 0.8f, 0.1f),
                                   Color(0.2f, 0.5f, 0.95f), Color(0.95f, 0.95f, 0.95f),
                                   Color(0.2f, 0.7f, 0.3f),  Color(0.95f, 0.5f, 0.1f),
                                   Color(0.6f, 0.3f, 0.8f)};
    for (int r = 0; r < rows; ++r) {
        const float x = 1.0f + static_cast<float>(r) * 1.0f, y = 0.5f + static_cast<float>(r) * 0.6f;
        b.Box(At({x, y * 0.5f, 0}), {1.0f, y, length}, concrete);
        b.Box(At({x - 0.2f, y + 0.12f, 0}), {0.45f, 0.24f, length}, r % 2 ? seatA : seatB);
        // The crowd: one in most seats, in every colour.
        for (float z = -length * 0.5f + 0.4f; z < length * 0.5f - 0.3f; z += 0.75f) {
            const int zi = static_cast<int>(z * 10.0f);
            if (Hash(r, zi, seed) < 0.25f) continue;
            // A separate seed draws the colour. Reusing the value tested above, which is at least
            // 0.25 here, would never give index 0, since 0.25 * 7 is already past 1.
            const Color shirt = shirts[static_cast<int>(Hash(r, zi, seed + 1) * 7.0f) % 7];
            b.Box(At({x - 0.1f, y + 0.55f, z}), {0.35f, 0.6f, 0.4f}, shirt);
            b.Box(At({x - 0.1f, y + 1.0f, z}), {0.24f, 0.26f, 0.24f}, Color(0.85f, 0.65f, 0.5f));
        }
    }
    const float back = 1.0f + static_cast<float>(rows) * 1.0f,
                top = 0.5f + static_cast<float>(rows) * 0.6f + 3.0f;
    b.Box(At({back, top * 0.5f, 0}), {0.3f, top, length}, concrete);
    for (float z : {-length * 0.5f + 0.3f, length * 0.5f - 0.3f})
        b.Box(At({1.0f, top * 0.5f, z}), {0.3f, top, 0.3f}, kMetal);
    b.Box(Place{{back * 0.5f + 0.4f, top + 0.2f, 0}, m::Euler(0, 0, -8), Vec3(1.0f)},
          {back + 1.6f, 0.2f, length + 0.6f}, Color(0.85f, 0.18f, 0.15f));
    return b.data();
}

MeshData Banner(int variant) {
    static const Color colours[] = {Color(0.9f, 0.2f, 0.15f), Color(0.15f, 0.4f, 0.9f),
                                    Color(0.98f, 0.78f, 0.1f), Color(0.2f, 0.75f, 0.35f)};
    ShapeBuilder b;
    b.Cylinder(At({0, 3.0f, 0}), 0.06f, 6.0f, 1, 6, kMetal);
    b.Box(At({0, 5.9f, 0.55f}), {0.05f, 0.05f, 1.2f}, kMetal);
    // The double remainder wraps negative variants instead of mirroring them as Prop does: -1
    // becomes 3.
    b.Box(At({0, 4.6f, 0.6f}), {0.04f, 2.6f, 1.0f}, colours[(variant % 4 + 4) % 4]);
    b.Box(At({0.01f, 4.6f, 0.6f}), {0.045f, 0.4f, 1.0f}, Color(0.95f, 0.95f, 0.95f));
    return b.data();
}

namespace {
// Height of the middle of the beam. The pillars, banner, lamp housing and GantryLampAt are
// measured from it, so changing it moves them together.
constexpr float kBeamY = 5.6f;
}  // namespace

MeshData GantryFrame(float width) {
    ShapeBuilder b;
    // Pillars stand outside the road: for width 10 their centres are at 5.7 and their inner faces
    // at 5.475, clear of the edge at 5.
    const float hw = width * 0.5f + 0.7f;
    for (float x : {-hw, hw}) {
        b.RoundedBox(At({x, kBeamY * 0.5f, 0}), {0.45f, kBeamY + 0.6f, 0.45f}, 0.08f, kMetal, 1);
        b.RoundedBox(At({x, 0.15f, 0}), {0.8f, 0.3f, 0.8f}, 0.05f, Color(0.35f, 0.36f, 0.4f), 1);
    }
    b.RoundedBox(At({0, kBeamY, 0}), {2 * hw + 0.45f, 0.5f, 0.5f}, 0.1f, kMetal, 1);
    // A chequered banner under the beam, on the side the karts come from.
    const int cells = 24;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < 2; ++j)
            b.Box(At({-hw + (static_cast<float>(i) + 0.5f) * 2 * hw / cells,
                      kBeamY - 0.55f - 0.3f * static_cast<float>(j), -0.2f}),
                  {2 * hw / cells, 0.3f, 0.04f},
                  (i + j) % 2 ? Color(0.95f, 0.95f, 0.95f) : Color(0.08f, 0.08f, 0.1f));
    // The front face is at z = -0.3. Lamps centred at -0.32 with half-depth 0.1 therefore bulge
    // out of it, so move both together.
    b.RoundedBox(At({0, kBeamY + 0.75f, -0.1f}), {2.4f, 1.0f, 0.4f}, 0.12f, Color(0.1f, 0.1f, 0.12f), 1);
    return b.data();
}

MeshData GantryLamp() {
    ShapeBuilder b;
    b.Ellipsoid(At({0, 0, 0}), {0.3f, 0.3f, 0.1f}, 4, 10, Color(1, 1, 1));
    return b.data();
}

eng::Vec3 GantryLampAt(int index) {
    // Centres the row on x = 0: indices 0, 1 and 2 give -0.72, 0 and 0.72. With a lamp radius of
    // 0.3 the row reaches 1.02, within the housing's half-width of 1.2.
    return {(static_cast<float>(index) - (kGantryLamps - 1) * 0.5f) * 0.72f, kBeamY + 0.75f, -0.32f};
}

}  // namespace content::models
