#pragma once
// Enables the listed components after `delay` scaled seconds: computer karts that drift are not
// held back by the AI activator, so they wait here for the same start.
#include <vector>

#include "platform/core/Engine.h"

class RaceStartDelay : public eng::Component {
public:
    float delay = 5;
    std::vector<eng::Ref<eng::Component>> targets;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    bool done_ = false;
};
