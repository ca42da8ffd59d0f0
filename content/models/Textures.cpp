#include "content/models/Textures.h"

#include <cmath>
#include <cstdint>
#include <map>

#include "content/models/Paint.h"

namespace content::models {

using eng::Color;
namespace m = eng::math;

namespace {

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
    static const std::shared_ptr<eng::Texture> tex = [] {
        auto t = Painted(256, 128, [](int x, int y, float u, float v) {
            const Color red(0.8f, 0.12f, 0.1f), white(0.93f, 0.93f, 0.9f), joint(0.22f, 0.22f, 0.24f);
            const Color steel(0.62f, 0.64f, 0.68f), clear(0, 0, 0, 0);
            constexpr float kBarrierTop = 0.38f;
            if (v < kBarrierTop) {
                // A concrete barrier, two blocks a tile, with a dark joint and a bare cap.
                const float bv = v / kBarrierTop;
                const float inBlock = std::fmod(u * 2.0f, 1.0f);
                if (inBlock < 0.012f || inBlock > 0.988f) return joint;
                if (bv > 0.86f) return Scaled(Color(0.72f, 0.72f, 0.72f), Wear(x, y, u, v, 41, 0.2f, 0.1f));
                float f = Wear(x, y, u, v, 42, 0.1f, 0.12f);
                if (bv > 0.78f) f *= 0.85f;                       // the cap's shadow line
                if (bv < 0.3f) f *= 0.75f + 0.25f * (bv / 0.3f);  // dirt thrown up from the road
                return Scaled(u < 0.5f ? red : white, f);
            }
            // Above it a catch fence: posts every metre and a half, a top rail and two cables; the
            // world shows through between them.
            const float post = std::fmod(u * 4.0f, 1.0f);
            if (post < 0.035f || post > 0.965f) return Scaled(steel, 0.8f + 0.2f * std::sin(post * 40.0f));
            const float fv = (v - kBarrierTop) / (1 - kBarrierTop);
            if (fv > 0.93f) return Scaled(steel, 1.05f);
            if (std::fabs(fv - 0.35f) < 0.02f || std::fabs(fv - 0.66f) < 0.02f) return Scaled(steel, 0.9f);
            return clear;
        });
        t->cutout = true;
        return t;
    }();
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

std::shared_ptr<eng::Texture> GroundTexture(const std::string& kind) {
    auto paint = [](const std::string& k) {
        return Painted(128, 128, [k](int x, int y, float u, float v) {
            const float coarse = TiledNoise(u, v, 4, 4, 61), fine = TiledNoise(u, v, 16, 16, 62);
            const float grain = Hash(x, y, 63);
            if (k == "sand") {
                // Wind ripples across the tile, fine grains over them.
                const float ripple = 0.5f + 0.5f * std::sin((v + 0.08f * coarse) * 2 * m::kPi * 6);
                const float f = 0.9f + 0.08f * ripple + 0.1f * (grain - 0.5f) + 0.08f * (coarse - 0.5f);
                return Color(f, f * 0.98f, f * 0.95f, 1);
            }
            if (k == "snow") {
                const float f =
                    0.95f + 0.06f * (coarse - 0.5f) + 0.04f * (fine - 0.5f) + 0.03f * (grain - 0.5f);
                return Color(f * 0.97f, f * 0.99f, f, 1);
            }
            if (k == "dirt") {
                float f = 0.85f + 0.22f * (coarse - 0.5f) + 0.16f * (fine - 0.5f) + 0.16f * (grain - 0.5f);
                if (Hash(x / 2, y / 2, 64) > 0.94f) f *= 1.25f;  // pebbles
                return Color(f, f * 0.96f, f * 0.92f, 1);
            }
            if (k == "paved") {
                // Square slabs, two a tile, with dark joints.
                const float su = std::fmod(u * 2, 1.0f), sv = std::fmod(v * 2, 1.0f);
                if (su < 0.015f || su > 0.985f || sv < 0.015f || sv > 0.985f)
                    return Color(0.55f, 0.55f, 0.56f, 1);
                const float f = 0.92f + 0.12f * (coarse - 0.5f) + 0.1f * (grain - 0.5f);
                return Color(f, f, f * 1.01f, 1);
            }
            // Grass: clumps and blades, drier patches, no mown bands out here.
            const float f = (0.82f + 0.3f * fine) * (0.9f + 0.2f * grain);
            const float dry = 0.14f * (coarse - 0.5f);
            return Color(f * (1 + dry), f, f * (1 - dry), 1);
        });
    };
    static std::map<std::string, std::shared_ptr<eng::Texture>> cache;
    const std::string k =
        kind == "sand" || kind == "snow" || kind == "dirt" || kind == "paved" ? kind : "grass";
    auto it = cache.find(k);
    if (it == cache.end()) it = cache.emplace(k, paint(k)).first;
    return it->second;
}

}  // namespace content::models
