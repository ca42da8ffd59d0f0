#pragma once
// Cups: three tracks raced in a row against the same field, points per place, and a trophy per cup
// and difficulty kept in the save as "Cup<n>_<difficulty>" ("Cup2_hard": 1 bronze, 2 silver, 3 gold). A
// trophy pays coins once for every trophy level it reaches for the first time; the races themselves pay
// nothing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "progress/Difficulty.h"

class PlayerPrefsController;

namespace cups {

// Level 0 is the free-mode arena; 1 to 11 are the levels of the first list.
inline constexpr int32_t kArena = 0;

enum class Trophy : int32_t { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

struct Cup {
    std::string name;  // shown as it is, through the texts table
    int32_t environment = 1;
    std::vector<int32_t> levels;  // raced in this order
    float skill = 1;              // the field's pace on this cup's tracks (times each kart's own)
};

// A kart of the cup's field, on every track of the cup.
struct FieldKart {
    int32_t vehicle = 1;  // 1-based
    bool drift = false;
    float skill = 1;  // multiplies the vehicle's top speed
};

struct Catalog {
    std::vector<Cup> cups;  // cup n is element n - 1
    std::vector<FieldKart> field;
    std::vector<int32_t> points;           // for places 1, 2, ...; places beyond it score 0
    std::array<int32_t, 3> trophyCoins{};  // first bronze, first silver, first gold
};

int32_t PointsFor(const Catalog& catalog, int place);  // place from 1
// 1st gold, 2nd silver, 3rd bronze, else none.
Trophy TrophyFor(int rank);

// The running totals of one cup.
struct Entry {
    std::string kart;  // the kart's name in the race
    bool player = false;
    int32_t points = 0;
    std::vector<int> places;  // one per race, from 1
};

class Standings {
public:
    // One race's field from first to last place. A kart first seen here joins the table.
    void AddRace(const Catalog& catalog, const std::vector<std::string>& order, const std::string& player);
    // Most points first; a tie goes to more wins, then more second places and so on, then to the
    // better place in the latest race.
    std::vector<Entry> Ranked() const;
    int races() const { return races_; }
    // The player's rank from 1 (0 before a race).
    int PlayerRank() const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;  // in the order they joined
    int races_ = 0;
};

std::string Key(int32_t cup, Difficulty difficulty);
// The stored trophy; a value outside 0..3 reads as none.
Trophy Stored(const eng::SettingsStore& store, int32_t cup, Difficulty difficulty);

struct Award {
    Trophy before = Trophy::None;
    Trophy now = Trophy::None;  // the better of the stored one and this cup's
    int32_t coins = 0;          // paid now
    bool saved = true;          // false: the trophy could not be stored, and nothing was paid
};
// Keeps the better trophy and pays each trophy level reached for the first time: a first gold
// pays bronze, silver and gold, a gold after a silver only gold's part.
Award AwardTrophy(PlayerPrefsController& prefs, eng::SettingsStore& store, const Catalog& catalog,
                  int32_t cup, Difficulty difficulty, Trophy won);

}  // namespace cups
