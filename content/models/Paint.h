#pragma once
// Noise and painting helpers for the textures and terrain drawn by code. Fixed hashes, not the
// game's random stream: everything painted looks the same on every run.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace content::models {

inline float Hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
}

// Smooth value noise on a lattice of `cells` per tile, wrapped so the tile repeats seamlessly.
float TiledNoise(float u, float v, int cellsU, int cellsV, uint32_t seed);
// Smooth value noise in the plane, one lattice cell per unit, 0..1.
float Noise(float x, float y, uint32_t seed);
// Octaves of Noise, each twice as fine and half as strong, 0..1.
float Fbm(float x, float y, int octaves, uint32_t seed);

inline eng::Color Scaled(const eng::Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Paints every pixel from its texture coordinates (pixel centres, v up from the bottom row);
// alpha from the colour. The painting waits until the pixels are first asked for (a draw).
template <class Paint>
std::shared_ptr<eng::Texture> Painted(int w, int h, Paint paint) {
    return std::make_shared<eng::Texture>(w, h, [w, h, paint] {
        namespace m = eng::math;
        std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                const eng::Color c = paint(x, y, u, v);
                uint8_t* p =
                    &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                p[0] = static_cast<uint8_t>(m::Clamp01(c.r) * 255.0f + 0.5f);
                p[1] = static_cast<uint8_t>(m::Clamp01(c.g) * 255.0f + 0.5f);
                p[2] = static_cast<uint8_t>(m::Clamp01(c.b) * 255.0f + 0.5f);
                p[3] = static_cast<uint8_t>(m::Clamp01(c.a) * 255.0f + 0.5f);
            }
        return px;
    });
}

}  // namespace content::models
