#pragma once
// The day's challenge on the main menu: the goal, the level and the vehicle it is raced with, the
// reward, and the button that starts it, or says it has been done today. Read again when the menu
// shows and when the date changes under it.
#include <string>
#include <vector>

#include "flow/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace screens {

// "用小精灵赢得比赛", "在 1:14 内完成", "不用道具赢得比赛".
std::string GoalText(const daily::Challenge& challenge, const std::string& vehicleLabel);

class DailyChallengeCard : public eng::Component {
public:
    eng::Ref<MainMenuController> menu;
    eng::Ref<eng::Text> goal, track, reward;
    eng::Ref<eng::Button> play;
    eng::Ref<eng::Text> playCaption;
    std::vector<std::string> vehicleLabels;  // by vehicle number - 1

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    void Show();
    int32_t shownDate_ = 0;
    bool shownDone_ = false;
};

}  // namespace screens
