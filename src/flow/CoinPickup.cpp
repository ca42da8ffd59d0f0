/*
 * The coin is used up on the player's touch even when no race controller exists.
 */
#include "flow/CoinPickup.h"

#include "flow/GameplayController.h"

void CoinPickup::OnTriggerEnter(eng::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    if (GameplayController* race = GameplayController::instance(engine()).get()) race->PickupCoin();
    engine().Destroy(object());
}
