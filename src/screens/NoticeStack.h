#pragma once
// The race's short notices (back on the track, wrong way, the last lap, a first race's tip) share
// the middle of the view: whichever are up stand one above another, centred, from a bottom line
// up, in the order given, so two never cover each other. The bottom line is just above a
// reference rect (the row of the held item and the missiles, wherever the layout put it) or
// `bottom` canvas units off the centre without one. Each keeps its size; only its place changes.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiRect.h"

namespace screens {

class NoticeStack : public eng::Component {
public:
    std::vector<eng::Ref<eng::UiRect>> notices;  // the first lowest
    eng::Ref<eng::UiRect> above;
    float bottom = 0;  // canvas units above the centre, without `above`
    float gap = 8;

    // Places the notices shown now; the late frame runs it, after the notices were shown or hidden.
    void Arrange();

protected:
    void OnLateFrame() override { Arrange(); }
};

}  // namespace screens
