/*
 * Starting the component launches a routine that waits, then requests the menu.
 */
#include "flow/SplashController.h"

void SplashController::OnStart() {
    StartRoutine(LoadMainMenu());
}

eng::Routine SplashController::LoadMainMenu() {
    co_await eng::WaitSeconds(waitTime);
    engine().scenes().LoadAsync("MainMenu");
}
