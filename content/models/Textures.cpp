#include "content/models/Textures.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace content::models {

using eng::Color;
namespace m = eng::math;

namespace {

// A fixed hash, not the game's random stream: the textures must look the same on every run.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
}

// Smooth value noise on a lattice of `cells` per tile, wrapped so the tile repeats seamlessly.
float TiledNoise(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    const float x = u * static_cast<float>(cellsU), y = v * static_cast<float>(cellsV);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        return Hash(((i % cellsU) + cellsU) % cellsU, ((j % cellsV) + cellsV) % cellsV, seed);
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = m::Lerp(at(x0, y0), at(x0 + 1, y0), sx);
    const float bottom = m::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return m::Lerp(top, bottom, sy);
}

Color Scaled(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Paints every pixel from its texture coordinates (pixel centres, v up from the bottom row).
template <class Paint>
std::shared_ptr<eng::Texture> Painted(int w, int h, Paint paint) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            const Color c = paint(x, y, u, v);
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(m::Clamp01(c.r) * 255.0f + 0.5f);
            p[1] = static_cast<uint8_t>(m::Clamp01(c.g) * 255.0f + 0.5f);
            p[2] = static_cast<uint8_t>(m::Clamp01(c.b) * 255.0f + 0.5f);
            p[3] = 255;
        }
    return std::make_shared<eng::Texture>(w, h, std::move(px));
}

// Fine grain and broad blotches, about 1.0: the wear every painted or poured surface shows.
float Wear(int x, int y, float u, float v, uint32_t seed, float grain, float blotch) {
    return 1.0f + grain * (Hash(x, y, seed) - 0.5f) + blotch * (TiledNoise(u, v, 4, 4, seed + 1) - 0.5f);
}

}  // namespace

std::shared_ptr<eng::Texture> RoadTexture() {
    // Four times the texels across as along: seen at a grazing angle the mipmap level follows the
    // squeezed direction, and a square tile blurred the dashes to grey a few metres ahead.
    static const std::shared_ptr<eng::Texture> tex = Painted(256, 64, [](int x, int y, float u, float v) {
        const Color asphalt(0.31f, 0.31f, 0.34f), paint(0.9f, 0.9f, 0.86f);
        float f = Wear(x, y, u, v, 11, 0.28f, 0.18f);
        if (Hash(x, y, 12) > 0.97f) f += 0.25f;  // pale stones in the mix
        const float fromEdge = std::min(u, 1.0f - u);
        const bool edgeLine = fromEdge > 0.02f && fromEdge < 0.035f;
        const bool centreDash = std::fabs(u - 0.5f) < 0.0125f && v < 0.5f;
        if (edgeLine || centreDash) return Scaled(paint, Wear(x, y, u, v, 13, 0.12f, 0.1f));
        return Scaled(asphalt, f);
    });
    return tex;
}

std::shared_ptr<eng::Texture> KerbTexture() {
    static const std::shared_ptr<eng::Texture> tex = Painted(64, 256, [](int x, int y, float u, float v) {
        const Color red(0.82f, 0.1f, 0.08f), white(0.94f, 0.94f, 0.9f);
        const bool isRed = static_cast<int>(v * 4.0f) % 2 == 0;
        // Lit on the rounded crown, darker where it meets road and grass.
        const float crown = 0.82f + 0.18f * std::sin(u * m::kPi);
        return Scaled(isRed ? red : white, crown * Wear(x, y, u, v, 21, 0.08f, 0.08f));
    });
    return tex;
}

std::shared_ptr<eng::Texture> GrassTexture() {
    static const std::shared_ptr<eng::Texture> tex = Painted(128, 128, [](int x, int y, float u, float v) {
        // Two mown bands per tile, then clumps and blades.
        const float band = v < 0.5f ? 1.0f : 0.9f;
        const float clumps = 0.85f + 0.25f * TiledNoise(u, v, 8, 8, 31);
        const float blades = 0.9f + 0.2f * Hash(x, y, 32);
        const float dry = 0.12f * TiledNoise(u, v, 3, 3, 33);  // yellower patches
        const float f = band * clumps * blades;
        return Color(f * (0.95f + dry), f, f * (0.95f - dry), 1);
    });
    return tex;
}

std::shared_ptr<eng::Texture> WallTexture() {
    static const std::shared_ptr<eng::Texture> tex = Painted(256, 64, [](int x, int y, float u, float v) {
        const Color red(0.8f, 0.12f, 0.1f), white(0.93f, 0.93f, 0.9f), joint(0.22f, 0.22f, 0.24f);
        // Two blocks per tile with a dark joint between them; the cap stays bare concrete.
        const float inBlock = std::fmod(u * 2.0f, 1.0f);
        if (inBlock < 0.012f || inBlock > 0.988f) return joint;
        if (v > 0.9f) return Scaled(Color(0.7f, 0.7f, 0.7f), Wear(x, y, u, v, 41, 0.2f, 0.1f));
        Color c = u < 0.5f ? red : white;
        float f = Wear(x, y, u, v, 42, 0.1f, 0.12f);
        if (v > 0.84f) f *= 0.85f;                      // the cap's shadow line
        if (v < 0.2f) f *= 0.75f + 0.25f * (v / 0.2f);  // dirt thrown up from the road
        return Scaled(c, f);
    });
    return tex;
}

std::shared_ptr<eng::Texture> FenceTexture() {
    static const std::shared_ptr<eng::Texture> tex = Painted(256, 128, [](int x, int y, float u, float v) {
        const Color rubber(0.09f, 0.09f, 0.1f), metal(0.6f, 0.62f, 0.65f);
        const Color banners[2] = {Color(0.12f, 0.35f, 0.8f), Color(0.95f, 0.72f, 0.1f)};
        const float grain = Wear(x, y, u, v, 51, 0.1f, 0.1f);
        // Foot: three rows of tyres, ten to a tile, every other one painted white.
        constexpr float kTyresTop = 0.36f, kRailTop = 0.42f, kBannerTop = 0.94f;
        if (v < kTyresTop) {
            const float col = u * 10.0f, row = v / kTyresTop * 3.0f;
            const float cu = std::fmod(col, 1.0f) - 0.5f, cv = std::fmod(row, 1.0f) - 0.5f;
            const bool painted = static_cast<int>(col) % 2 == 0;
            if (std::fabs(cv) > 0.42f || std::fabs(cu) > 0.47f) return Scaled(rubber, 0.4f);  // gaps
            // The tread bulges: lit across the middle of each tyre.
            const float bulge = 0.7f + 0.6f * (0.5f - std::fabs(cv));
            return Scaled(painted ? Color(0.85f, 0.85f, 0.85f) : rubber, bulge * grain);
        }
        if (v < kRailTop || v > kBannerTop) return Scaled(metal, grain);
        // Posts between the banners.
        const float inBanner = std::fmod(u * 2.0f, 1.0f);
        if (inBanner < 0.015f || inBanner > 0.985f) return Scaled(metal, 0.8f * grain);
        const Color base = banners[u < 0.5f ? 0 : 1];
        // A white chevron band across the middle of each banner.
        const float bv = (v - kRailTop) / (kBannerTop - kRailTop);
        const float chevron = std::fmod(inBanner * 8.0f + std::fabs(bv - 0.5f) * 2.0f, 1.0f);
        if (bv > 0.3f && bv < 0.7f && chevron < 0.35f) return Scaled(Color(0.95f, 0.95f, 0.95f), grain);
        if (bv < 0.06f || bv > 0.94f) return Scaled(base, 0.7f * grain);  // hem
        return Scaled(base, grain);
    });
    return tex;
}

}  // namespace content::models
