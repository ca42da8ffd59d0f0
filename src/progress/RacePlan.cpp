/*
 * Turns a cup or daily challenge into the mode, level, environment and vehicle that the progress
 * store holds for the next race. Both starts call Reset first, which returns a lent vehicle and
 * clears the old plan. NextCupRace then moves a cup on, one race per call.
 */
#include "progress/RacePlan.h"

#include "progress/PlayerPrefsController.h"

void RacePlan::StartCup(PlayerPrefsController& prefs, int32_t number, const cups::Cup& definition) {
    Reset(prefs);
    kind = Kind::Cup;
    cup = number;
    cupLevels = definition.levels;
    cupEnvironment = definition.environment;
    ChooseCupRace(prefs);
}

bool RacePlan::NextCupRace(PlayerPrefsController& prefs) {
    // With three tracks, cupRace 1 moves on to 2, and at 2 the test 2 + 1 >= 3 ends the cup.
    if (kind != Kind::Cup || cupRace + 1 >= static_cast<int32_t>(cupLevels.size())) return false;
    ++cupRace;
    ChooseCupRace(prefs);
    return true;
}

void RacePlan::ChooseCupRace(PlayerPrefsController& prefs) const {
    const int32_t level = cupLevels.at(static_cast<size_t>(cupRace));
    // The arena is free mode's; the race still places the player by the stored level.
    prefs.currentMode = level == cups::kArena ? 1 : 2;
    prefs.currentLevel = level == cups::kArena ? 1 : level;
    prefs.currentEnvironment = cupEnvironment;
}

void RacePlan::StartDaily(PlayerPrefsController& prefs, const daily::Challenge& day) {
    Reset(prefs);
    kind = Kind::Daily;
    challenge = day;
    // Must be saved before currentPlayer is overwritten below, or Reset could not restore it.
    ownVehicle = prefs.currentPlayer;
    prefs.currentMode = 2;
    prefs.currentLevel = day.level;
    prefs.currentEnvironment = 1;
    prefs.currentPlayer = day.vehicle;
}

void RacePlan::Reset(PlayerPrefsController& prefs) {
    // Has to run before the plan is cleared, which sets ownVehicle back to 0.
    if (kind == Kind::Daily && ownVehicle > 0) prefs.currentPlayer = ownVehicle;
    *this = RacePlan{};
}
