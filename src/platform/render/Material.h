#pragma once
// Surface look shared by many renderers: changing a shared material's colour changes all of them.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace eng {

class Material {
public:
    Material() = default;
    explicit Material(const Color& c, std::string n = {}) : name(std::move(n)), color(c) {}
    static std::shared_ptr<Material> Create(const Color& c = Color(), std::string name = {}) {
        return std::make_shared<Material>(c, std::move(name));
    }

    std::string name;
    Color color;                       // multiplies the texture and the vertex colours
    std::shared_ptr<Texture> texture;  // optional
    bool transparent = false;          // drawn after opaque geometry, back to front, alpha blended
    bool unlit = false;                // ignores the light (signs, sky, effects)
    bool doubleSided = false;          // no back-face culling
    bool additive = false;             // with transparent: adds instead of blending (flames, sparks)
    // A sun highlight (paint, chrome, glass): its strength 0..1 and how tight it is.
    float gloss = 0;
    float glossSharpness = 32;
    // Opaque things draw in this order, near to far within it: a software rasteriser skips the
    // pixels of what is hidden only when the thing hiding it came first (the land behind a track
    // goes after the track).
    int drawOrder = 0;
    // The sky: drawn after everything opaque, only where nothing else is, centred on the camera
    // and at the far plane (so any dome radius works), without fog or light.
    bool sky = false;
};

}  // namespace eng
