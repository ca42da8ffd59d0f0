#include "flow/EndRewardHint.h"

#include <cmath>
#include <string>

#include "flow/GameplayController.h"

void EndRewardHint::OnEnable() {
    GameplayController* race = GameplayController::instance(engine()).get();
    eng::Text* t = text.get();
    if (!race || !t) return;
    using Block = GameplayController::EndBlock;
    // A race of several laps asks for a minute a lap.
    const int wholeMinutes = static_cast<int>(std::lround(race->EndRewardSeconds() / 60));
    const bool oneMinute = wholeMinutes <= 1;
    const std::string minutes = std::to_string(wholeMinutes);
    const Block block = race->WhyEndPaysNothing();
    // In a cup, End asks, then leaves the cup: no race reward, and the points so far are lost.
    if (block != Block::Decided && race->LeavingEndsTheCup()) {
        t->text = "结束将退出杯赛, 不发奖励";
        return;
    }
    switch (block) {
        case Block::None:
            t->text = "结束可得安慰奖励";
            break;
        case Block::TooSoon:
            t->text = oneMinute ? "比赛满一分钟后结束才有奖励" : "比赛满 " + minutes + " 分钟后结束才有奖励";
            break;
        case Block::TooShort:
            t->text = "跑完半程后结束才有奖励";
            break;
        case Block::TooSoonAndTooShort:
            t->text = oneMinute ? "比赛满一分钟且跑完半程后结束才有奖励"
                                : "比赛满 " + minutes + " 分钟且跑完半程后结束才有奖励";
            break;
        case Block::Decided:
            t->text.clear();
            break;
    }
}
