#pragma once
// A row of buttons centred across its parent, spaced evenly: whichever are shown share the row, so
// hiding one (a cup's race has no retry) leaves the others centred, not a gap.
//
//   auto& row = panel.AddComponent<screens::ButtonRow>();
//   row.buttons = {&next, &home, &retry};
//   row.y = -180;
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiRect.h"

namespace screens {

class ButtonRow : public eng::Component {
public:
    std::vector<eng::Ref<eng::UiRect>> buttons;  // left to right
    float y = 0;                                 // canvas units from the parent's centre
    float spacing = 300;                         // between the centres of neighbours

    // Places the shown buttons; the late frame runs it.
    void Arrange();

protected:
    void OnLateFrame() override { Arrange(); }
};

}  // namespace screens
