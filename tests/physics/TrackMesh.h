#pragma once
// A track-sized triangle mesh for tests and benchmarks: a winding, gently rolling road strip with a
// wall on each side. 20 triangles per metre of road: 1000 segments give 20,000 triangles.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace eng::test {

struct TrackMesh {
    static constexpr int kAcross = 8;        // road quads across the width
    static constexpr float kWidth = 12;      // road width
    static constexpr float kWallHeight = 2;  // walls above the road edge

    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    int segments = 0;

    float bend = 30;  // sideways swing of the centre line

    // The road's centre line at distance z along it.
    Vec3 Centre(float z) const { return {bend * std::sin(z / 40.0f), 3.0f * std::sin(z / 50.0f), z}; }

    explicit TrackMesh(int segmentCount = 1000, float bendAmplitude = 30)
        : segments(segmentCount), bend(bendAmplitude) {
        // Per cross-section: kAcross + 1 road vertices, then a wall top on each side.
        const int row = kAcross + 3;
        for (int s = 0; s <= segments; ++s) {
            Vec3 c = Centre(static_cast<float>(s));
            for (int k = 0; k <= kAcross; ++k)
                vertices.push_back(c + Vec3(kWidth * (static_cast<float>(k) / kAcross - 0.5f), 0, 0));
            vertices.push_back(c + Vec3(-kWidth * 0.5f, kWallHeight, 0));
            vertices.push_back(c + Vec3(kWidth * 0.5f, kWallHeight, 0));
        }
        auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
            indices.insert(indices.end(), {a, b, c, a, c, d});
        };
        for (int s = 0; s < segments; ++s) {
            uint32_t r0 = static_cast<uint32_t>(s * row), r1 = r0 + static_cast<uint32_t>(row);
            for (uint32_t k = 0; k < kAcross; ++k) quad(r0 + k, r1 + k, r1 + k + 1, r0 + k + 1);
            quad(r0, r0 + kAcross + 1, r1 + kAcross + 1, r1);                      // left wall
            quad(r0 + kAcross, r1 + kAcross, r1 + kAcross + 2, r0 + kAcross + 2);  // right wall
        }
    }
    size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace eng::test
