#pragma once
// The day's challenge: a level, a vehicle and a goal, made from the date alone, so every player
// gets the same one on the same day with no network. It pays once a day: "DailyDone" holds the
// date (yyyymmdd) of the last paid challenge, and only a later date pays again, so setting the
// clock back never pays twice.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

class PlayerPrefsController;

namespace daily {

inline constexpr const char* kDoneKey = "DailyDone";

enum class Goal {
    Win,             // win the race with the day's vehicle
    FinishUnder,     // reach the finish within `seconds`, any place
    WinWithoutItems  // win without using an item or a missile
};

// What the game offers to make challenges from.
struct Catalog {
    int32_t levels = 11;             // levels 1..levels of the first list
    int32_t vehicles = 6;            // vehicles 1..vehicles
    std::vector<float> parSeconds;   // per level: a good finish with the reference vehicle
    std::vector<float> vehiclePace;  // per vehicle: its par time over the reference (1 = as fast)
};

struct Challenge {
    int32_t date = 0;  // yyyymmdd
    int32_t level = 1;
    int32_t vehicle = 1;
    Goal goal = Goal::Win;
    int32_t seconds = 0;  // the time to beat (FinishUnder), whole seconds of the race clock
    int32_t reward = 0;   // coins
};

// A calendar date from 2000-01-01 to 9999-12-31, as yyyymmdd.
bool ValidDate(int32_t yyyymmdd);
// "2027-01-04" to 20270104; 0 for anything else (another form, a day that does not exist).
int32_t ParseDate(const std::string& text);
std::string FormatDate(int32_t yyyymmdd);
// Days since 1970-01-01.
int64_t DayNumber(int32_t yyyymmdd);
int32_t DateOfDay(int64_t dayNumber);

// Throws std::invalid_argument for a date ValidDate refuses or a catalog without levels or vehicles.
Challenge Make(int32_t yyyymmdd, const Catalog& catalog);

// How the race went for the player.
struct Result {
    bool finished = false;
    bool won = false;
    float seconds = 0;  // race clock at the finish
    int itemsUsed = 0;  // items and missiles the player used
    int32_t vehicle = 0;
    int32_t level = 0;
};
bool Met(const Challenge& challenge, const Result& result);

// True once a challenge of `yyyymmdd` or later has been paid.
bool Done(const eng::SettingsStore& store, int32_t yyyymmdd);
// Pays the challenge's reward when it is not Done, and marks it; returns the coins paid (0 when it
// was done already or its date could not be stored).
int32_t Pay(PlayerPrefsController& prefs, eng::SettingsStore& store, const Challenge& challenge);

}  // namespace daily
