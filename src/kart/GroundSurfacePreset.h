#pragma once
#include <memory>

#include "platform/core/Math.h"

namespace eng {
class Material;
class AudioClip;
}  // namespace eng

namespace Torvane {

// What a kart running fast over a surface throws up behind it (only drawn).
enum class GroundSpray { None, Dust, Splash };

// Tuning asset of a ground surface kind, read by the kart, its sounds and its tire marks.
struct GroundSurfacePreset {
    float friction = 1;                // grip factor
    bool useColliderFriction = false;  // take the grip from the collider's physics material
    float speed = 1;                   // scales the kart's target speed
    std::shared_ptr<eng::Material> tireMarkMaterial;
    bool alwaysSlide = false;  // wheels slide whenever they move faster than the kart's autoStopSpeed
    std::shared_ptr<const eng::AudioClip> tireSnd;
    GroundSpray spray = GroundSpray::Dust;
    eng::Color sprayColor{0.62f, 0.52f, 0.36f, 0.35f};  // of the dust
};

}  // namespace Torvane
