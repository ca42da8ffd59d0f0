#pragma once
// The numbers that decide what a race pays and how it runs, in one table. The race controller
// holds a copy (`GameplayController::rules`, which a scene may change before the race starts);
// the race-scene triggers, the level lists and the tests read the same table, so a rule changed
// here changes everywhere at once.
#include <cstdint>

struct RaceRules {
    // Coins.
    int32_t winReward = 2000;           // every win, whichever level
    int32_t failReward = 1000;          // a race ended without a win
    int32_t longFreeRoamReward = 3000;  // ... in free mode once the clock is past longFreeRoamSeconds
    float longFreeRoamSeconds = 180;    // race-clock seconds, strictly more
    int32_t coinReward = 50;            // each coin picked up on the track
    // The pause panel's End pays the fail reward only for a race still being raced that has lasted
    // endRewardSeconds and in which the player has driven endRewardRouteShare of the way to the
    // finish (every lap of it); otherwise it leaves like Home. Standing at the start for a minute
    // pays nothing. The time is per lap: a race of two laps asks for two minutes.
    float endRewardSeconds = 60;
    float endRewardRouteShare = 0.5f;

    // Levels: each list has this many, and Next after the last one goes home.
    int32_t levelCount = 11;

    // The start: a countdown of "3", "2", "1", "GO!", each this long, with the controls hidden;
    // the computer karts are let go this long after the scene starts.
    float countdownStepSeconds = 1;
    float aiStartSeconds = 5;
    int32_t startMissiles = 2;  // of each kind

    // The results: the win panel shows this long after the finish (the fail panel's wait is the
    // scene's `looseWait`).
    float winPanelSeconds = 2;
    // Set at a win and at a fail, as the race always has, though it never shows: the controller
    // sets the time scale every frame (0 paused or under a result panel, 1 otherwise), and a result
    // comes from a trigger or a button, both earlier in the frame than that update, which puts the
    // scale back to 1 before any physics step runs at 0.6. The every-frame rule wins; a slow motion
    // that showed would need a state of its own in that rule.
    float resultSlowMotion = 0.6f;

    // The reset button lifts the kart back onto the route and comes back after this long.
    float resetButtonSeconds = 10;
};

// The table as the game ships it.
inline constexpr RaceRules kRaceRules{};
