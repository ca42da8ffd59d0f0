/*
 * Scores the races of a cup, ranks the karts and stores the trophy won, paying for the levels it
 * adds. AddRace has to run once per race, in racing order, because the race counter pads the place
 * lists and their last element settles ties. Ranked sorts a copy, so the entries keep the order in
 * which they joined. AwardTrophy reads the stored trophy first to skip a needless payment, then
 * takes the final figures from what PayOnce returns.
 */
#include "progress/Cups.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "progress/PlayerPrefsController.h"

namespace cups {

int32_t PointsFor(const Catalog& catalog, int place) {
    if (place < 1 || place > static_cast<int>(catalog.points.size())) return 0;
    return catalog.points[static_cast<size_t>(place - 1)];
}

Trophy TrophyFor(int rank) {
    switch (rank) {
        case 1:
            return Trophy::Gold;
        case 2:
            return Trophy::Silver;
        case 3:
            return Trophy::Bronze;
        default:
            return Trophy::None;
    }
}

void Standings::AddRace(const Catalog& catalog, const std::vector<std::string>& order,
                        const std::string& player) {
    // Counted before the loop, which relies on races_ - 1 being the number of earlier races. Names
    // in `order` must be distinct: a repeat would find the same entry and score twice.
    ++races_;
    for (size_t i = 0; i < order.size(); ++i) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.kart == order[i]; });
        if (it == entries_.end()) {
            entries_.push_back({order[i], order[i] == player, 0, {}});
            // push_back may reallocate and invalidate `it`, so it is taken again.
            it = entries_.end() - 1;
        }
        const int place = static_cast<int>(i) + 1;
        // A kart that missed a race (it joined late) has no place for it.
        it->places.resize(static_cast<size_t>(races_ - 1), 0);
        it->places.push_back(place);
        it->points += PointsFor(catalog, place);
    }
}

std::vector<Entry> Standings::Ranked() const {
    std::vector<Entry> ranked = entries_;
    auto count = [](const Entry& e, int place) {
        return std::count(e.places.begin(), e.places.end(), place);
    };
    auto latest = [this](const Entry& e) {
        const int p = e.places.size() == static_cast<size_t>(races_) ? e.places.back() : 0;
        return p > 0 ? p : 1 << 20;
    };
    std::stable_sort(ranked.begin(), ranked.end(), [&](const Entry& a, const Entry& b) {
        if (a.points != b.points) return a.points > b.points;
        // On equal points, places {1, 3} rank above {2, 2}: one win against none.
        for (int place = 1; place <= static_cast<int>(ranked.size()); ++place)
            if (count(a, place) != count(b, place)) return count(a, place) > count(b, place);
        // Karts still equal here keep their joining order, as the sort is stable.
        return latest(a) < latest(b);
    });
    return ranked;
}

int Standings::PlayerRank() const {
    const std::vector<Entry> ranked = Ranked();
    for (size_t i = 0; i < ranked.size(); ++i)
        if (ranked[i].player) return static_cast<int>(i) + 1;
    return 0;
}

std::string Key(int32_t cup, Difficulty difficulty) {
    return "Cup" + std::to_string(cup) + "_" + difficulty::Name(difficulty);
}

Trophy Stored(const eng::SettingsStore& store, int32_t cup, Difficulty difficulty) {
    const int32_t v = store.GetInt(Key(cup, difficulty));
    return v >= 0 && v <= static_cast<int32_t>(Trophy::Gold) ? static_cast<Trophy>(v) : Trophy::None;
}

Award AwardTrophy(PlayerPrefsController& prefs, eng::SettingsStore& store, const Catalog& catalog,
                  int32_t cup, Difficulty difficulty, Trophy won) {
    Award a;
    a.before = Stored(store, cup, difficulty);
    a.now = std::max(a.before, won);
    if (a.now == a.before) return a;
    const std::string key = Key(cup, difficulty);
    auto counted = [](int32_t stored) { return stored >= 0 && stored <= static_cast<int32_t>(Trophy::Gold); };
    // Paid from the trophy the save holds when it is written, which another copy of the game may
    // have raised since this one read it. Copied in: the store may run it after this returns.
    auto coinsFor = [coins = catalog.trophyCoins, counted, won](int32_t stored) {
        // With bronze (1) stored and gold won, the loop adds levels 2 and 3, which are coins[1]
        // and coins[2]. An out-of-range value counts as 0, so every level up to `won` is summed.
        int32_t sum = 0;
        for (int32_t level = (counted(stored) ? stored : 0) + 1; level <= static_cast<int32_t>(won); ++level)
            sum += coins[static_cast<size_t>(level - 1)];
        return sum;
    };
    eng::RaiseResult paid;
    try {
        paid = prefs.PayOnce(key, static_cast<int32_t>(won), coinsFor,
                             [counted](int32_t stored) { return !counted(stored); });
    } catch (const eng::StoreError& e) {
        // Paying for a trophy the save does not hold would pay it again next time.
        eng::Log::Error("progress: the trophy '", key, "' was not saved, so it paid nothing: ", e.what());
        a.now = a.before;
        a.saved = false;
        return a;
    }
    // Replaces the value read at the start, which may be out of date by now.
    a.before = counted(paid.before) ? static_cast<Trophy>(paid.before) : Trophy::None;
    // If `paid` reports gold before and no raise for a silver won, the result stays gold.
    a.now = paid.raised ? won : std::max(a.before, won);
    a.coins = paid.credited;
    return a;
}

}  // namespace cups
