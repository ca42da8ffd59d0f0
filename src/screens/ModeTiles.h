#pragma once
// Notes on the level selection's tiles of the modes: the time to beat on each time trial track
// (the ghost of the chosen vehicle), and the trophy of each cup on the chosen difficulty. Both
// are read again each time their panel shows, and when the difficulty changes.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "progress/Difficulty.h"

namespace screens {

class GhostTimes : public eng::Component {
public:
    std::vector<int32_t> tracks;  // 0 the arena
    std::vector<eng::Ref<eng::Text>> notes;

protected:
    void OnEnable() override;
};

class CupTrophies : public eng::Component {
public:
    std::vector<int32_t> cups;  // from 1
    std::vector<eng::Ref<eng::Text>> labels;

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    void Show();
    Difficulty shown_ = Difficulty::Normal;
};

// What a cup's tile says of its trophy: "金杯", "银杯", "铜杯", "暂无奖杯".
const char* TrophyLabel(int32_t trophy);

}  // namespace screens
