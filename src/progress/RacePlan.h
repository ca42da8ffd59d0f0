#pragma once
// What kind of race the next "Gameplay" scene runs, and how far a cup has got. Carried from scene
// to scene like the progress store's choices (one per engine, never stored): the level selection
// or the main menu sets it before the race loads, the race reads it when it is built, and the main
// menu puts it back to a plain race.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "progress/Cups.h"
#include "progress/DailyChallenge.h"

class PlayerPrefsController;

struct RacePlan {
    enum class Kind {
        Race,       // a level or the free-mode arena against the computer karts
        TimeTrial,  // alone against the ghost; pays nothing
        Cup,        // one race of a cup; the cup pays by its trophy, its races nothing
        Daily,      // the day's challenge, with its level and vehicle
    };
    Kind kind = Kind::Race;

    // A cup: its number from 1, its tracks (0 the arena) and environment, the race being run (from
    // 0), the standings, and how many of its races have been scored (a race scores once).
    int32_t cup = 0;
    std::vector<int32_t> cupLevels;
    int32_t cupEnvironment = 1;
    int32_t cupRace = 0;
    cups::Standings standings;
    int32_t scoredRaces = 0;

    daily::Challenge challenge;
    int32_t ownVehicle = 0;  // the player's own choice, while the challenge lends another

    static RacePlan& Of(eng::Engine& engine) { return engine.Local<RacePlan>(); }
    bool paysRaceRewards() const { return kind == Kind::Race || kind == Kind::Daily; }

    // Each sets the kind and the race choices of the progress store for the next "Gameplay".
    void StartCup(PlayerPrefsController& prefs, int32_t number, const cups::Cup& definition);
    // The cup's next race; false (nothing changed) after its last.
    bool NextCupRace(PlayerPrefsController& prefs);
    bool cupOver() const {
        return kind == Kind::Cup && scoredRaces >= static_cast<int32_t>(cupLevels.size());
    }
    void StartDaily(PlayerPrefsController& prefs, const daily::Challenge& day);
    // Back to a plain race; the vehicle a challenge lent goes back to the player's own.
    void Reset(PlayerPrefsController& prefs);

private:
    void ChooseCupRace(PlayerPrefsController& prefs) const;
};
