#include "flow/EndRewardHint.h"

#include "flow/GameplayController.h"

void EndRewardHint::OnEnable() {
    GameplayController* race = GameplayController::instance(engine()).get();
    eng::Text* t = text.get();
    if (!race || !t) return;
    using Block = GameplayController::EndBlock;
    switch (race->WhyEndPaysNothing()) {
        case Block::None:
            t->text = "结束可得安慰奖励";
            break;
        case Block::TooSoon:
            t->text = "比赛满一分钟后结束才有奖励";
            break;
        case Block::TooShort:
            t->text = "跑完半程后结束才有奖励";
            break;
        case Block::TooSoonAndTooShort:
            t->text = "比赛满一分钟且跑完半程后结束才有奖励";
            break;
        case Block::Decided:
            t->text.clear();
            break;
    }
}
