#pragma once
// The day's challenge in its race: counts the items and missiles the player uses and, at the
// player's finish, checks the goal and pays the day's reward (once a day).
#include "control/ItemCaster.h"
#include "control/RaceRoute.h"
#include "platform/core/Engine.h"
#include "progress/DailyChallenge.h"

class DailyRace : public eng::Component {
public:
    eng::Ref<Torvane::RouteProgress> player;
    eng::Ref<Torvane::ItemCaster> caster;  // the player's
    daily::Challenge challenge;

    struct Outcome {
        bool finished = false;
        daily::Result result;
        bool met = false;
        bool doneBefore = false;  // paid already today (or a later day)
        int32_t coins = 0;        // paid now
    };
    const Outcome& outcome() const { return outcome_; }
    int itemsUsed() const { return itemsUsed_; }

protected:
    void OnStart() override;
    void OnLateFrame() override;

private:
    void Finish();
    int itemsUsed_ = 0;
    Outcome outcome_;
};
