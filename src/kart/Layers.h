#pragma once
// The game's collision layers (scene object layers 0-31). Casts see only the layers in their
// masks, so where an object lives decides who can hit, stand on or see past it.
#include "platform/core/Math.h"

namespace Torvane::layers {

// Road, terrain, walls and props: what wheels, projectiles and the chase camera cast against.
inline constexpr int kGround = 0;
// Karts, kept off the ground layer so a kart's own casts never take another kart for the ground.
inline constexpr int kKarts = 8;
// Missiles, off the ground and line-of-sight layers.
inline constexpr int kProjectiles = 9;

inline constexpr eng::LayerMask kGroundMask = eng::LayerMask::Only(kGround);

}  // namespace Torvane::layers
