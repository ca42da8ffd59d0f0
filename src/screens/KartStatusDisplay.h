#pragma once
// The kart status display of the race HUD, drawn as one compact boost gauge (the charge on top,
// its fill green when a boost is ready and red otherwise, the reserve under it, the jump's air
// time as a thin line at the bottom) and the held item as an icon with its count.
//
//   screens::CreateKartStatusDisplay(engine, hudPanel, playerKart, {.gauge = &speedBox, .item = &slot});
#include "control/UIControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/Widgets.h"

namespace screens {

// Where the two blocks go: each fills the rect it is given. Without one, the block is pinned to
// the holder's top left corner.
struct StatusPlaces {
    eng::Transform* gauge = nullptr;
    eng::Transform* item = nullptr;
};

// The display's component goes on `holder` (a rect under a canvas). `kart` may be null;
// UIControl::Initialize shows another one later.
Torvane::UIControl& CreateKartStatusDisplay(eng::Engine& engine, eng::SceneObject& holder,
                                            Torvane::Kart* kart, StatusPlaces places = {});

// The held item's icon: the item's own (the boost's flame, each missile's sign), the empty item
// box's, dimmed, while nothing is held.
class HeldItemIcon : public eng::Component {
public:
    eng::Ref<Torvane::UIControl> status;
    eng::Ref<eng::Image> icon;
    float emptyAlpha = 0.35f;

protected:
    void OnLateFrame() override;

private:
    const void* shownItem_ = this;  // nothing shown yet
};

}  // namespace screens
