/*
 * Turns a finish in seconds into whole hundredths, compares it with the stored record and writes
 * it when it is better. Submit runs Hundredths, then Read, and touches the store only for an
 * improvement. Zero means no time or no record throughout, so it has to be tested before two times
 * are compared. The Read and Submit overloads taking a mode and a level go through a Race with
 * default difficulty, laps and bound.
 */
#include "progress/BestTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"

namespace best_times {

namespace {
int32_t ModeOf(int32_t mode) {
    return mode == kFreeMode ? kFreeMode : kLevelMode;
}
bool Plausible(int32_t hundredths) {
    return hundredths > 0 && hundredths <= kLongest;
}

// A stored record in hundredths, 0 for none or one no race could take (logged).
int32_t ReadKey(const eng::SettingsStore& store, const std::string& key, int32_t fastest) {
    if (!store.HasKey(key)) return 0;
    const int32_t stored = store.GetInt(key);
    // With no bound (0) the least is still 1, so the logged range starts at a usable value.
    const int32_t least = std::max(1, fastest);
    if (Plausible(stored) && stored >= least) return stored;
    eng::Log::Warning("progress: '", key, "' holds ", stored, ", which no race could take (", least, "..",
                      kLongest, " hundredths); counted as no record until a race sets one");
    return 0;
}

bool Legacy(const Race& race) {
    return race.difficulty == Difficulty::Normal && race.laps == 1;
}
}  // namespace

std::string Key(const Race& race) {
    return Key(race.mode, race.level) + "_" + difficulty::Name(race.difficulty) + "_" +
           std::to_string(race.laps) + "L";
}

std::string Key(int32_t mode, int32_t level) {
    return "BestTime" + std::to_string(ModeOf(mode)) + "_" + std::to_string(level);
}

int32_t Hundredths(float seconds) {
    if (!std::isfinite(seconds)) return 0;
    // 83.456 s becomes 8346. The range is tested on the double, since casting one too large for
    // int32_t is undefined.
    const double h = std::round(static_cast<double>(seconds) * 100.0);
    return h > 0 && h <= kLongest ? static_cast<int32_t>(h) : 0;
}

std::string Format(int32_t hundredths) {
    const int32_t h = hundredths < 0 ? 0 : hundredths;
    char buf[32];
    // 8345 splits into 8345 / 6000 = 1, 83 % 60 = 23 and 45, giving "1:23.45".
    std::snprintf(buf, sizeof buf, "%d:%02d.%02d", h / 6000, h / 100 % 60, h % 100);
    return buf;
}

int32_t Fastest(float metres, float metresPerSecond) {
    // Negated so that NaN is refused too.
    if (!(metres > 0) || !(metresPerSecond > 0)) return 0;
    const double h = std::floor(static_cast<double>(metres) / metresPerSecond * 100.0);
    return h >= kLongest ? kLongest : static_cast<int32_t>(h);
}

int32_t Read(const eng::SettingsStore& store, const Race& race) {
    const std::string key = Key(race);
    // Once the race has a key of its own the old one is ignored, even if the new value turns out
    // unusable.
    if (store.HasKey(key) || !Legacy(race)) return ReadKey(store, key, race.fastest);
    return ReadKey(store, Key(race.mode, race.level), race.fastest);
}

int32_t Read(const eng::SettingsStore& store, int32_t mode, int32_t level) {
    return Read(store, Race{.mode = mode, .level = level});
}

Outcome Submit(eng::SettingsStore& store, const Race& race, float seconds) {
    Outcome o;
    o.time = Hundredths(seconds);
    if (o.time < race.fastest) o.time = 0;  // a kart put over the line, not driven there
    o.previous = Read(store, race);
    o.best = o.previous;
    // Equalling the record does not replace it.
    if (o.time == 0 || (o.previous != 0 && o.time >= o.previous)) return o;
    o.record = true;
    o.best = o.time;
    const std::string key = Key(race);
    try {
        store.SetInt(key, o.time);
    } catch (const eng::StoreError& e) {
        // `record` and `best` keep the new time; only this flag tells that it was not stored.
        o.saved = false;
        eng::Log::Error("progress: the best time '", key, "' was not saved: ", e.what());
    }
    return o;
}

Outcome Submit(eng::SettingsStore& store, int32_t mode, int32_t level, float seconds) {
    return Submit(store, Race{.mode = mode, .level = level}, seconds);
}

}  // namespace best_times
