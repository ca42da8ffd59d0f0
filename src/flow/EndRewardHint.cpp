#include "flow/EndRewardHint.h"

#include "flow/GameplayController.h"

void EndRewardHint::OnEnable() {
    GameplayController* race = GameplayController::instance(engine()).get();
    eng::Text* t = text.get();
    if (!race || !t) return;
    t->text = race->timePassed > race->endRewardAfter ? "结束可得安慰奖励" : "比赛满一分钟后结束才有奖励";
}
