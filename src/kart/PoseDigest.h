#pragma once
// A digest of every kart's exact pose (position and rotation bits, in creation order): two runs,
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
