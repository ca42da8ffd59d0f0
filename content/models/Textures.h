#pragma once
// The track's surface textures, painted by code when first asked for and shared after that. Each
// tiles seamlessly; the track builder's texture coordinates give the real size of one tile
// (kTrackTileLength along the track). Colours are baked in where the look needs white paint
// (road, kerbs, walls, fence); grass is a light detail that the mesh's vertex colours tint.
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace content::models {

// Metres of track one tile covers along the centre line (a dash and a gap, four kerb stripes).
inline constexpr float kTrackTileLength = 6.0f;
// Metres one grass tile covers each way.
inline constexpr float kGrassTileSize = 8.0f;
// Metres of the free-mode fence one tile covers (two banners).
inline constexpr float kFenceTileLength = 8.0f;

// Across the road (u 0 = left edge, 1 = right edge), one tile along: asphalt grain, white edge
// lines and a dashed centre line.
std::shared_ptr<eng::Texture> RoadTexture();
// Across a kerb (u 0..1), one tile along: red and white stripes, lighter on the crown.
std::shared_ptr<eng::Texture> KerbTexture();
// Grass detail around 1.0 with mown bands along v.
std::shared_ptr<eng::Texture> GrassTexture();
// u along the wall (one tile), v up the face (0 at the foot, 1 at the top): red and white
// barrier blocks with dark joints, dirtier at the foot.
std::shared_ptr<eng::Texture> WallTexture();
// u along the fence (one tile), v up its height: tyres stacked at the foot, banners above, posts
// between them.
std::shared_ptr<eng::Texture> FenceTexture();
// The land beyond the walls, kGrassTileSize a tile, detail about 1.0 for the ground's vertex
// colours to tint, in two scales of noise: "grass", "sand", "snow", "dirt" or "paved" (any other
// is grass).
std::shared_ptr<eng::Texture> GroundTexture(const std::string& kind);

}  // namespace content::models
