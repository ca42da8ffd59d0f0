#pragma once
// A digest of every kart's exact pose, in creation order: the body's position and rotation, the
// heading (the rotator's rotation) and the visible model's pose under it, as float bits. Two runs,
// or two builds, that simulate alike give the same value.
#include <cstdint>
#include <string>

namespace eng {
class Engine;
}

namespace Torvane {

uint64_t KartPoseDigest(eng::Engine& engine);
// Sixteen lower-case hex digits.
std::string DigestText(uint64_t digest);

}  // namespace Torvane
