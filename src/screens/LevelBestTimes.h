#pragma once
// The best time of each level in the mode and difficulty chosen now, over the level's laps,
// beside the number on its level button ("1:23.45"; nothing without one), read again whenever the
// mode or the difficulty changes.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace screens {

class LevelBestTimes : public eng::Component {
public:
    std::vector<std::pair<int32_t, eng::Ref<eng::Text>>> labels;  // level, its label
    // Laps of each track: [0] the free-mode arena (raced in free mode whichever level is chosen),
    // [n] level n. A track not listed is one run.
    std::vector<int32_t> laps;
    // Hundredths no finish can beat on each track, indexed as `laps` (best_times::Race::fastest).
    std::vector<int32_t> fastest;

protected:
    void OnFrame() override;

private:
    int32_t shownMode_ = -1;
    int32_t shownDifficulty_ = -1;
};

// Where a label goes on its button, as UiRect::Place takes it.
struct LabelPlace {
    eng::Vec2 anchor{0.5f, 0}, position{0, 4}, size{126, 32};
};

// A best-time label on every button of the lists (button i is level i + 1), at `place` on it, and
// the component on `owner` that fills them.
void AddLevelBestTimes(eng::Engine& e, eng::SceneObject& owner,
                       std::initializer_list<const std::vector<eng::Ref<eng::Button>>*> lists,
                       std::vector<int32_t> laps, std::vector<int32_t> fastest, const LabelPlace& place = {});

}  // namespace screens
