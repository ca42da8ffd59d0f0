#include "content/models/Sky.h"

#include <algorithm>
#include <cmath>

#include "content/models/Paint.h"
#include "content/models/Shapes.h"
#include "content/tracks/TrackBuilder.h"

namespace content::models {

using eng::Color;
using eng::Vec3;
namespace m = eng::math;

namespace {

constexpr float kBelow = kSkyBelowDegrees * m::kDeg2Rad;

Vec3 Direction(float u, float v) {
    const float az = u * 2 * m::kPi;
    const float elev = -kBelow + v * (m::kPi * 0.5f + kBelow);
    return Vec3(std::sin(az) * std::cos(elev), std::sin(elev), std::cos(az) * std::cos(elev));
}

Color Mix(const Color& a, const Color& b, float t) {
    return Color(m::Lerp(a.r, b.r, t), m::Lerp(a.g, b.g, t), m::Lerp(a.b, b.b, t), 1);
}

// Cloud cover in a direction: noise on a flat layer overhead, so clouds crowd and shrink towards
// the horizon as real ones do.
float CloudCover(const SkyLook& look, const Vec3& d) {
    if (d.y <= 0.02f || look.clouds <= 0) return 0;
    const float k = 1.0f / (d.y + 0.12f);
    const float x = d.x * k * 1.6f, z = d.z * k * 1.6f;
    const float n = Fbm(x, z, 5, look.seed);
    // The coverage moves the threshold; the band above it is the soft edge.
    const float threshold = 0.72f - 0.42f * look.clouds;
    const float c = m::Clamp01((n - threshold) / 0.16f);
    // Clouds thin out into the haze near the horizon.
    return c * m::Clamp01((d.y - 0.02f) / 0.18f);
}

}  // namespace

Color SkyColor(const SkyLook& look, const Vec3& direction) {
    const Vec3 d = m::Normalized(direction);
    const float up = std::max(d.y, 0.0f);
    Color c = Mix(look.horizon, look.zenith, std::pow(up, 0.55f));
    // Below the horizon the haze continues, a touch darker, so fogged ground meets it.
    if (d.y < 0) c = Scaled(look.horizon, 1.0f - 0.15f * std::min(-d.y * 4, 1.0f));
    const float toSun = std::max(m::Dot(d, m::Normalized(look.toSun)), 0.0f);
    // A wide warm glow and a tight bright one round the sun.
    const float glow = 0.35f * std::pow(toSun, 8.0f) + 0.5f * std::pow(toSun, 90.0f);
    c = Color(c.r + look.sun.r * glow, c.g + look.sun.g * glow, c.b + look.sun.b * glow, 1);
    const float cover = CloudCover(look, d);
    if (cover > 0) {
        // Lit edges towards the sun, greyer bellies.
        const float lit = 0.78f + 0.22f * toSun + 0.1f * (1 - cover);
        c = Mix(c, Scaled(look.cloud, lit), cover * 0.9f);
    }
    // The disc itself, over the clouds' thin parts.
    const float disc = m::Clamp01((toSun - 0.99935f) / 0.0002f) * (1 - 0.7f * cover);
    c = Mix(c, Color(1, 1, 0.95f), disc);
    return Color(m::Clamp01(c.r), m::Clamp01(c.g), m::Clamp01(c.b), 1);
}

std::shared_ptr<eng::Texture> SkyTexture(const SkyLook& look, int width, int height) {
    auto tex = Painted(width, height,
                       [look](int, int, float u, float v) { return SkyColor(look, Direction(u, v)); });
    tex->repeat = true;
    return tex;
}

std::shared_ptr<eng::Mesh> SkyDome() {
    MeshData md;
    const int rings = 16, segments = 48;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            md.vertices.push_back(Direction(u, v));
            md.normals.push_back(-md.vertices.back());
            md.uvs.push_back({u, v});
            md.colors.push_back(Color(1, 1, 1));
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<uint32_t>(r * (segments + 1) + s), b = a + 1,
                       c = a + static_cast<uint32_t>(segments) + 1, d = c + 1;
            md.indices.insert(md.indices.end(), {a, b, c, b, d, c});
        }
    return ToMesh(md);
}

}  // namespace content::models
