#pragma once
// The first screen: waits `waitTime` seconds, then loads the main menu in the background.
#include <cstdint>

#include "platform/core/Engine.h"

class SplashController : public eng::Component {
public:
    int32_t waitTime = 0;  // seconds, scaled time

protected:
    void OnStart() override;

private:
    eng::Routine LoadMainMenu();
};
