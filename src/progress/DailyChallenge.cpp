#include "progress/DailyChallenge.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "platform/core/Log.h"
#include "progress/PlayerPrefsController.h"

namespace daily {

namespace {

bool Leap(int32_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int32_t DaysIn(int32_t y, int32_t m) {
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

// A fixed mix of the day number: the same on every device and build (no library generator,
// whose sequence may differ between standard libraries).
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

int32_t Pick(uint64_t bits, int32_t count) {
    return static_cast<int32_t>(bits % static_cast<uint64_t>(count)) + 1;
}

// The levels of a run of `levels` days, each once, shuffled by the run's number.
std::vector<int32_t> LevelsOfRun(int64_t run, int32_t levels) {
    std::vector<int32_t> order(static_cast<size_t>(levels));
    for (int32_t i = 0; i < levels; ++i) order[static_cast<size_t>(i)] = i + 1;
    for (size_t i = order.size(); i > 1; --i) {
        const uint64_t bits = Mix(static_cast<uint64_t>(run) * 64 + i);
        std::swap(order[i - 1], order[static_cast<size_t>(bits % i)]);
    }
    return order;
}

// Every level once in each run of `levels` days, and never the same level two days running: a run
// that would start with the level the one before ended on starts with its second instead.
int32_t LevelOfDay(int64_t day, int32_t levels) {
    const int64_t run = day / levels;
    const size_t at = static_cast<size_t>(day % levels);
    std::vector<int32_t> order = LevelsOfRun(run, levels);
    if (levels > 1 && order.front() == LevelsOfRun(run - 1, levels).back()) std::swap(order[0], order[1]);
    return order[at];
}

}  // namespace

bool ValidDate(int32_t d) {
    const int32_t y = d / 10000, m = d / 100 % 100, day = d % 100;
    return y >= 2000 && y <= 9999 && m >= 1 && m <= 12 && day >= 1 && day <= DaysIn(y, m);
}

int32_t ParseDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
    int32_t value = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) continue;
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
    }
    return ValidDate(value) ? value : 0;
}

std::string FormatDate(int32_t d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
    return buf;
}

// The civil-calendar day count of the proleptic Gregorian calendar (the algorithm of
// "chrono-compatible low-level date algorithms").
int64_t DayNumber(int32_t d) {
    int64_t y = d / 10000;
    const int64_t m = d / 100 % 100, day = d % 100;
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int32_t DateOfDay(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    return static_cast<int32_t>(y * 10000 + m * 100 + day);
}

Challenge Make(int32_t date, const Catalog& c) {
    if (!ValidDate(date))
        throw std::invalid_argument("daily challenge: " + std::to_string(date) +
                                    " is not a date from 2000-01-01");
    if (c.levels < 1 || c.vehicles < 1)
        throw std::invalid_argument("daily challenge: the catalog has no levels or no vehicles");
    const int64_t day = DayNumber(date);
    Challenge ch;
    ch.date = date;
    ch.level = LevelOfDay(day, c.levels);
    ch.vehicle = Pick(Mix(static_cast<uint64_t>(day) * 3 + 2), c.vehicles);
    ch.goal = static_cast<Goal>(Pick(Mix(static_cast<uint64_t>(day) * 3 + 3), 3) - 1);
    const size_t li = static_cast<size_t>(ch.level - 1), vi = static_cast<size_t>(ch.vehicle - 1);
    const float par = li < c.parSeconds.size() ? c.parSeconds[li] : 0.0f;
    const float pace = vi < c.vehiclePace.size() ? c.vehiclePace[vi] : 1.0f;
    // A level without a par time cannot set a time to beat.
    if (ch.goal == Goal::FinishUnder && !(par > 0)) ch.goal = Goal::Win;
    if (ch.goal == Goal::FinishUnder) ch.seconds = static_cast<int32_t>(std::ceil(par * pace));
    // Later levels are harder and pay more.
    ch.reward = 1000 + 100 * ch.level + (ch.goal == Goal::Win ? 0 : 300);
    return ch;
}

bool Met(const Challenge& ch, const Result& r) {
    if (!r.finished || r.level != ch.level || r.vehicle != ch.vehicle) return false;
    switch (ch.goal) {
        case Goal::Win:
            return r.won;
        case Goal::FinishUnder:
            return r.seconds < static_cast<float>(ch.seconds);
        case Goal::WinWithoutItems:
            return r.won && r.itemsUsed == 0;
    }
    return false;
}

bool Done(const eng::SettingsStore& store, int32_t date) {
    const int32_t done = store.GetInt(kDoneKey);
    // The game only ever stores a day here; kept as it is, a damaged mark such as 99999999 would
    // shut the challenge for good.
    if (done != 0 && !ValidDate(done)) {
        eng::Log::Warning("progress: '", kDoneKey, "' holds ", done,
                          ", which is not a day; counted as no challenge done until one is paid");
        return false;
    }
    return done >= date;
}

int32_t Pay(PlayerPrefsController& prefs, eng::SettingsStore& store, const Challenge& ch) {
    if (Done(store, ch.date)) return 0;
    eng::RaiseResult paid;
    try {
        // The save itself checks the mark, so a second copy of the game finishing the same
        // challenge at once pays nothing more.
        paid = prefs.PayOnce(
            kDoneKey, ch.date, [reward = ch.reward](int32_t) { return reward; },
            [](int32_t done) { return done != 0 && !ValidDate(done); });
    } catch (const eng::StoreError& e) {
        // Unmarked, it would pay again on the next try: pay once the mark can be kept.
        eng::Log::Error("progress: the daily challenge of ", FormatDate(ch.date),
                        " could not be marked done, so it paid nothing: ", e.what());
        return 0;
    }
    return paid.raised ? paid.credited : 0;
}

}  // namespace daily
