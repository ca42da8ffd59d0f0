#pragma once
// The sky drawn by code: a dome whose texture holds the gradient from the horizon to the zenith,
// the sun with its glow and a layer of soft clouds.
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace content::models {

struct SkyLook {
    eng::Color zenith{0.25f, 0.5f, 0.9f};
    eng::Color horizon{0.75f, 0.85f, 0.95f};
    eng::Color sun{1, 0.95f, 0.85f};
    eng::Vec3 toSun{0, 0.7f, 0.7f};  // unit vector from the viewer to the sun
    float clouds = 0.4f;             // 0 clear .. 1 overcast
    eng::Color cloud{1, 1, 1};
    uint32_t seed = 1;
};

// Texture coordinates of the dome: u round the horizon from +z towards +x, v from kSkyBelow
// below the horizon (0) up to the zenith (1).
inline constexpr float kSkyBelowDegrees = 20;
std::shared_ptr<eng::Texture> SkyTexture(const SkyLook& look, int width = 1024, int height = 256);
// A unit dome seen from inside, uvs as above (the renderer draws a sky material at the far plane
// round the camera, whatever its size).
std::shared_ptr<eng::Mesh> SkyDome();
// The sky's colour in a direction (what the texture holds there), for tests and the fog.
eng::Color SkyColor(const SkyLook& look, const eng::Vec3& direction);

}  // namespace content::models
