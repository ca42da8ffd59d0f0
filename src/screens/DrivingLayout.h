#pragma once
// Where the race's driving controls sit, for the player's hand and button size, and which of them
// show: steering is one zone in the lower corner (its left half steers left, its right half right,
// nothing dead between), the pedals, drift, boost and item under the other thumb, look back above
// the steering within the thumb's reach. Left-handed mirrors it all; auto-accelerate leaves out
// the throttle and puts the brake in its place. In 1280x720 canvas units, positions measured in
// from the anchored corner.
#include <string>
#include <string_view>
#include <vector>

#include "control/DrivingAssists.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiRect.h"

namespace screens {

struct ControlPlace {
    eng::Vec2 anchor{0.0f};
    eng::Vec2 position{0.0f};
    eng::Vec2 size{0.0f};
    bool shown = true;
};

class DrivingLayout : public eng::Component {
public:
    // The names it places: the held controls, the missiles, the held item in their row and the
    // speed box with its boost gauge.
    static const std::vector<std::string_view>& Names();
    // Where `name` goes; shown false for a control the layout leaves out. Throws
    // std::invalid_argument for a name it does not place.
    static ControlPlace PlaceOf(std::string_view name, const Torvane::DrivingAssists& assists);
    // Each control's outline: this much wider on every side, drawn under it, so that its edge
    // reads against a bright sky and a dark road alike.
    static constexpr float kEdge = 5;

    // `edge` (may be null) is the outline drawn under the control.
    void Add(eng::SceneObject& control, eng::SceneObject* edge);
    void Apply(const Torvane::DrivingAssists& assists);

private:
    struct Placed {
        eng::Ref<eng::SceneObject> control, edge;
    };
    std::vector<Placed> placed_;
};

}  // namespace screens
