#pragma once
// A small map of the race's route seen from above, every kart a dot on it and the player's dot
// bigger and in its own colour. The route is drawn once into a texture when the race starts; a
// frame only moves the dots, and allocates nothing.
#include <memory>
#include <vector>

#include "control/RaceRoute.h"
#include "platform/core/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace screens {

class RaceMinimap : public eng::Component {
public:
    eng::Ref<eng::UiRect> map;  // the area the route is drawn in; the dots go on it
    int texels = 128;           // the route texture's side
    float margin = 0.08f;       // of the side, kept clear around the route
    eng::Color roadColor{1, 1, 1, 0.95f};
    eng::Color edgeColor{0.02f, 0.03f, 0.08f, 0.7f};
    eng::Color finishColor{0.95f, 0.2f, 0.15f, 1};
    eng::Color dotColor{0.3f, 0.75f, 1.0f, 1};
    eng::Color playerDotColor{1, 0.85f, 0.1f, 1};
    eng::Vec2 dotSize{14, 14};
    eng::Vec2 playerDotSize{24, 24};

    // Where a world point lies on the map, as fractions of its side from the lower left; the
    // ground plane only (x to the right, z up the map).
    eng::Vec2 MapPoint(const eng::Vec3& world) const;
    bool hasRoute() const { return scale_ > 0; }
    // The update of one frame (the late frame runs it).
    void Refresh();

protected:
    void OnStart() override;
    void OnLateFrame() override;

private:
    struct Dot {
        eng::Ref<eng::Transform> kart;
        eng::Ref<eng::UiRect> rect;
    };
    void Fit(const Torvane::RaceRoute& route);
    std::shared_ptr<eng::Texture> Draw(const Torvane::RaceRoute& route) const;
    eng::UiRect& AddDot(const char* name, const eng::Color& color, eng::Vec2 size);

    std::vector<Dot> dots_;   // the player's last, so it is drawn over the others
    eng::Vec2 origin_{0.0f};  // world x, z at the map's lower left
    float scale_ = 0;         // map fractions per metre
};

}  // namespace screens
