/*
 * Smooth value noise: hashed lattice corners are blended, either wrapping at the edges or
 * unbounded, and Fbm layers the unbounded kind.
 */
#include "content/models/Paint.h"

namespace content::models {

namespace m = eng::math;

namespace {
// Zero slope at 0 and 1 hides creases between cells; t must already be within 0..1.
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}
}  // namespace

float TiledNoise(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    const float x = u * static_cast<float>(cellsU), y = v * static_cast<float>(cellsV);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float sx = Smooth(x - static_cast<float>(x0)), sy = Smooth(y - static_cast<float>(y0));
    auto at = [&](int i, int j) {
        // Wraps so opposite edges share corners; the second modulo handles negatives: with 4
        // cells, -1 becomes 3. Cell counts must be positive.
        return Hash(((i % cellsU) + cellsU) % cellsU, ((j % cellsV) + cellsV) % cellsV, seed);
    };
    const float top = m::Lerp(at(x0, y0), at(x0 + 1, y0), sx);
    const float bottom = m::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return m::Lerp(top, bottom, sy);
}

float Noise(float x, float y, uint32_t seed) {
    // Floor, not a bare cast, keeps the fraction in 0..1 below zero: -0.4 gives cell -1, fraction
    // 0.6.
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float sx = Smooth(x - fx), sy = Smooth(y - fy);
    const float top = m::Lerp(Hash(x0, y0, seed), Hash(x0 + 1, y0, seed), sx);
    const float bottom = m::Lerp(Hash(x0, y0 + 1, seed), Hash(x0 + 1, y0 + 1, seed), sx);
    return m::Lerp(top, bottom, sy);
}

float Fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(x, y, seed + static_cast<uint32_t>(i) * 101u) * weight;
        total += weight;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
        weight *= 0.5f;
    }
    // Dividing by the weights used keeps Noise's range; two octaves total 0.75. Needs at least one
    // octave, or this is 0/0.
    return sum / total;
}

}  // namespace content::models
