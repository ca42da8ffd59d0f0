/*
 * Gives scene objects small behaviours, each run by its own engine callbacks and independent of
 * the others. The coin and the reward hint also look up the race's GameplayController at the
 * moment they need it, and cope with there being none.
 */
#include "content/scenes/SceneParts.h"

#include "flow/GameplayController.h"
#include "platform/render/Camera.h"

namespace content {

void RaceStartDelay::OnStart() {
    for (auto& t : targets)
        if (eng::Component* c = t.get()) c->SetEnabled(false);
}

void RaceStartDelay::OnFrame() {
    // done_ makes the release happen once, so a component switched off later is not forced on
    // again.
    if (done_ || engine().time().sinceLevelLoad() < delay) return;
    done_ = true;
    for (auto& t : targets)
        if (eng::Component* c = t.get()) c->SetEnabled(true);
}

void Spinner::OnFrame() {
    transform().Rotate(eng::Vec3(0, degreesPerSecond * engine().time().frameTime(), 0), eng::Space::World);
}

void CoinPickup::OnTriggerEnter(eng::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    if (GameplayController* race = GameplayController::instance(engine()).get()) race->PickupCoin();
    engine().Destroy(object());
}

void EndRewardHint::OnEnable() {
    GameplayController* race = GameplayController::instance(engine()).get();
    eng::Text* t = text.get();
    if (!race || !t) return;
    t->text = race->timePassed > race->endRewardAfter ? "结束可得安慰奖励" : "比赛满一分钟后结束才有奖励";
}

void SelfDestruct::OnFrame() {
    age_ += engine().time().frameTime();
    if (age_ >= lifeTime) engine().Destroy(object());
}

void FollowCamera::OnLateFrame() {
    // Copies the position alone: the object keeps its own rotation while the camera turns.
    if (auto* cam = eng::Camera::Main(engine())) transform().SetPosition(cam->transform().position());
}

}  // namespace content
