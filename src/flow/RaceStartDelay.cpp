/*
 * Switches its targets off at scene start and back on once, in the first frame at or past `delay`.
 */
#include "flow/RaceStartDelay.h"

void RaceStartDelay::OnStart() {
    for (auto& t : targets)
        if (eng::Component* c = t.get()) c->SetEnabled(false);
}

void RaceStartDelay::OnFrame() {
    if (done_ || engine().time().sinceLevelLoad() < delay) return;
    done_ = true;
    for (auto& t : targets)
        if (eng::Component* c = t.get()) c->SetEnabled(true);
}
