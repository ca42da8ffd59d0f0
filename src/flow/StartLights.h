#pragma once
// The start gantry's lamps follow the countdown: one red lamp more at each of "3", "2" and "1",
// all green at "GO!", and dark once the race is under way.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

class StartLights : public eng::Component {
public:
    // One material per lamp, left to right (each lamp's own, so its colour is its alone); "3"
    // lights the first, "2" two, "1" three.
    std::vector<std::shared_ptr<eng::Material>> lamps;
    eng::Color off{0.12f, 0.1f, 0.1f, 1};
    eng::Color red{1.0f, 0.12f, 0.08f, 1};
    eng::Color green{0.2f, 1.0f, 0.3f, 1};

    // How many lamps the countdown lights now and in which colour (red while counting).
    int lit = 0;
    bool go = false;

protected:
    void OnLateFrame() override;
};
