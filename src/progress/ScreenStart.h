#pragma once
// What every screen does as it starts, besides its sounds.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace screen {
// Time scale 1 and the global audio pause lifted: a race left while paused, or after its result,
// leaves both stopped.
void ResumeTimeAndAudio(eng::Engine& engine);
// Every label shows the progress store's coin balance.
void ShowTotalCoins(eng::Engine& engine, const std::vector<eng::Ref<eng::Text>>& labels);
// ... and keeps showing it while `screen` lives, when coins arrive later (a video, a retried reward).
void FollowTotalCoins(eng::Engine& engine, const eng::Component& screen,
                      const std::vector<eng::Ref<eng::Text>>& labels);
}  // namespace screen
