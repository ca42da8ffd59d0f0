#pragma once
// A small top-down picture of a track drawn from its own centre line, for the level and mode
// tiles: road with white edges on the ground of the level's theme and a chequered start line.
#include <memory>

#include "content/scenes/TrackContent.h"
#include "content/tracks/TrackLayout.h"
#include "platform/render/Texture.h"

namespace content {

struct TrackPictureSize {
    int width = 240, height = 150;  // pixels; the road keeps its shape, centred with a margin
};

// Draws the layout; never fails (a layout without a road gives the bare ground).
std::shared_ptr<eng::Texture> DrawTrackPicture(const TrackLayout& layout, const TrackPalette& palette,
                                               TrackPictureSize size = {});

// The colours of a level's picture: the ground of its theme (in the dusk light for any environment
// but the first) and the road. Throws as LevelPicture does.
TrackPalette LevelPalette(int level, int environment);

// The picture of a level (0: the free-mode arena, 1-11 the levels) in its theme's colours,
// drawn once per process and size and shared: the level screen opens without drawing again. Throws
// eng::DataError naming the file when the game's data cannot be read, std::out_of_range for a
// level the game does not have.
std::shared_ptr<eng::Texture> LevelPicture(int level, int environment, TrackPictureSize size = {});

}  // namespace content
