#pragma once
// Scenery drawn by code: the props placed beyond a track's walls, grandstands and banners by the
// start, and the start gantry. Each prop stands on its origin, in metres, in vertex colours
// (drawn with one shared white material, so a whole area of them merges into one draw).
#include <memory>
#include <string>

#include "content/tracks/TrackBuilder.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace content::models {

// One of the kinds of content/data/Themes.h (kPropKinds), in a few variants; the colour tints
// what the kind lets it (leaves, stone). Unknown kinds are a rock.
MeshData Prop(const std::string& kind, int variant, const eng::Color& tint);
// Rows of seats with a roof and a crowd, `length` long, facing -x (the track on its left side
// when it runs along +z); the front foot at the origin.
MeshData Grandstand(float length, uint32_t seed);
// A pole with a hanging banner in one of the game's colours, 6 m tall.
MeshData Banner(int variant);
// The start gantry over a road `width` wide: two pillars and a beam with a chequered banner and a
// dark housing for the lamps, which are kGantryLamps separate meshes (GantryLamp) at GantryLampAt.
inline constexpr int kGantryLamps = 3;
MeshData GantryFrame(float width);
MeshData GantryLamp();
eng::Vec3 GantryLampAt(int index);

}  // namespace content::models
