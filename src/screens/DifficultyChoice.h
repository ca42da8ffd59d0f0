#pragma once
// The three difficulty buttons of the level selection: the chosen one in the highlight colour,
// the others plain, following the stored choice wherever it was made.
#include <array>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "progress/Difficulty.h"

namespace screens {

class DifficultyChoice : public eng::Component {
public:
    std::array<eng::Ref<eng::Button>, 3> buttons;  // easy, normal, hard

protected:
    void OnFrame() override;

private:
    int32_t shown_ = -1;
};

// A caption and the three buttons, in a row of `size` at `position` from `anchor` of `parent`;
// each button calls `choose` with its difficulty's number.
DifficultyChoice& AddDifficultyChoice(eng::Engine& e, const std::string& name, eng::Transform& parent,
                                      eng::Vec2 anchor, eng::Vec2 position, const eng::Object& owner,
                                      std::function<void(int32_t)> choose);

}  // namespace screens
