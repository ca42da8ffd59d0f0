#pragma once
#include <memory>

namespace eng {
class Material;
class AudioClip;
}  // namespace eng

namespace Torvane {

// Tuning asset of a ground surface kind, read by the kart, its sounds and its tire marks.
struct GroundSurfacePreset {
    float friction = 1;                // grip factor
    bool useColliderFriction = false;  // take the grip from the collider's physics material
    float speed = 1;                   // scales the kart's target speed
    std::shared_ptr<eng::Material> tireMarkMaterial;
    bool alwaysSlide = false;  // wheels slide whenever they move faster than the kart's autoStopSpeed
    std::shared_ptr<const eng::AudioClip> tireSnd;
};

}  // namespace Torvane
