// Best times per race (mode, level, difficulty, laps): what a race's finish does to the record, what a
// damaged save reads as, and the lines the player reads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

#include "../platform/TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "progress/BestTimes.h"
#include "support/FlakyStore.h"

namespace {

TEST(BestTimesTest, AFinishAgainstTheStoredRecord) {
    struct Case {
        const char* name;
        std::optional<int32_t> stored;  // under BestTime2_3_normal_1L before the race; none: no key
        float seconds;                  // the finish
        int32_t previous, best;
        bool record, logged;
    };
    const Case cases[] = {
        {"the first finish sets the record", std::nullopt, 83.456f, 0, 8346, true, false},
        {"a better time replaces it", 9000, 83.45f, 9000, 8345, true, false},
        {"a worse time leaves it", 8000, 83.45f, 8000, 8000, false, false},
        {"an equal time is no new record", 8345, 83.45f, 8345, 8345, false, false},
        {"a stored zero is no record", 0, 95.0f, 0, 9500, true, true},
        {"a negative one is no record", -500, 95.0f, 0, 9500, true, true},
        {"an absurd one is no record", best_times::kLongest + 1, 95.0f, 0, 9500, true, true},
        {"a time no race has sets nothing", std::nullopt, -1.0f, 0, 0, false, false},
        {"nor does one past an hour", 7000, 3700.0f, 7000, 7000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::MemoryStore store;
        const char* key = "BestTime2_3_normal_1L";
        if (c.stored) store.SetInt(key, *c.stored);
        eng::ScopedLogCapture log;
        const best_times::Outcome o = best_times::Submit(store, 2, 3, c.seconds);
        EXPECT_EQ(o.previous, c.previous);
        EXPECT_EQ(o.best, c.best);
        EXPECT_EQ(o.record, c.record);
        EXPECT_TRUE(o.saved);
        EXPECT_EQ(log->Contains(key, eng::LogLevel::Warning), c.logged);
        // What is stored: the new record, or what was there (a bad value only a record replaces).
        if (c.record)
            EXPECT_EQ(store.GetInt(key), c.best);
        else if (c.stored)
            EXPECT_EQ(store.GetInt(key), *c.stored);
        else
            EXPECT_FALSE(store.HasKey(key));
        EXPECT_EQ(best_times::Read(store, 2, 3), c.record || !c.logged ? c.best : 0);
    }
}

// A route of 2000 m at 50 m/s the whole way takes 40 s: nothing under it was driven, stored or not.
TEST(BestTimesTest, NoTimeUnderWhatTheRouteAllowsIsARecord) {
    EXPECT_EQ(best_times::Fastest(2000, 50), 4000);
    EXPECT_EQ(best_times::Fastest(2000, 0), 0);
    EXPECT_EQ(best_times::Fastest(-1, 50), 0);
    const best_times::Race race{.mode = 2, .level = 1, .laps = 2, .fastest = best_times::Fastest(2000, 50)};
    struct Case {
        const char* name;
        std::optional<int32_t> stored;
        float seconds;
        int32_t best;
        bool record;
    } cases[] = {
        {"0.01 s in the save is no record", 1, 52.0f, 5200, true},
        {"nor is one just under the bound", 3999, 52.0f, 5200, true},
        {"one at the bound stands", 4000, 52.0f, 4000, false},
        {"a finish under the bound sets none", std::nullopt, 12.0f, 0, false},
        {"nor replaces a real record", 6000, 12.0f, 6000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::MemoryStore store;
        const std::string key = best_times::Key(race);
        if (c.stored) store.SetInt(key, *c.stored);
        eng::ScopedLogCapture quiet;
        const best_times::Outcome o = best_times::Submit(store, race, c.seconds);
        EXPECT_EQ(o.record, c.record);
        EXPECT_EQ(o.best, c.best);
        EXPECT_EQ(best_times::Read(store, race), c.best);
    }
}

TEST(BestTimesTest, EachModeAndLevelKeepsItsOwnRecord) {
    eng::MemoryStore store;
    best_times::Submit(store, 1, 3, 50);
    best_times::Submit(store, 2, 3, 60);
    best_times::Submit(store, 2, 4, 70);
    // Any mode but free mode is the level mode.
    EXPECT_TRUE(best_times::Submit(store, 0, 4, 65).record);
    EXPECT_EQ(store.GetInt("BestTime1_3_normal_1L"), 5000);
    EXPECT_EQ(store.GetInt("BestTime2_3_normal_1L"), 6000);
    EXPECT_EQ(store.GetInt("BestTime2_4_normal_1L"), 6500);
    EXPECT_EQ(store.size(), 3u);
    EXPECT_EQ(best_times::Read(store, 1, 4), 0);
    EXPECT_EQ(best_times::Key(7, 11), "BestTime2_11");
    EXPECT_EQ(best_times::Key({.mode = 2, .level = 5, .difficulty = Difficulty::Hard, .laps = 3}),
              "BestTime2_5_hard_3L");
}

// Each difficulty and each race length keeps its own record; a record from before difficulties
// and laps existed (a one-lap race against the drivers normal has today) still counts for that race
// alone, until it sets a record of its own, and is left in the save.
TEST(BestTimesTest, DifficultiesAndLapCountsKeepTheirOwnRecordsAndOldKeysReadAsNormal) {
    using best_times::Race;
    eng::MemoryStore store;
    store.SetInt("BestTime2_4", 4000);
    const Race normal{.mode = 2, .level = 4};
    const Race easy{.mode = 2, .level = 4, .difficulty = Difficulty::Easy};
    const Race hard{.mode = 2, .level = 4, .difficulty = Difficulty::Hard};
    const Race twoLaps{.mode = 2, .level = 4, .laps = 2};
    EXPECT_EQ(best_times::Read(store, normal), 4000);
    for (const Race& other : {easy, hard, twoLaps}) EXPECT_EQ(best_times::Read(store, other), 0);

    EXPECT_FALSE(best_times::Submit(store, normal, 41).record);  // the old record stands
    EXPECT_TRUE(best_times::Submit(store, hard, 45).record);
    EXPECT_TRUE(best_times::Submit(store, twoLaps, 80).record);
    const best_times::Outcome o = best_times::Submit(store, normal, 39);
    EXPECT_TRUE(o.record);
    EXPECT_EQ(o.previous, 4000);
    EXPECT_EQ(store.GetInt("BestTime2_4_normal_1L"), 3900);
    EXPECT_EQ(store.GetInt("BestTime2_4"), 4000);
    // From now on the race's own key decides: a worse time than the old record is still no record.
    store.SetInt("BestTime2_4", 100);
    EXPECT_EQ(best_times::Read(store, normal), 3900);
    EXPECT_EQ(best_times::Read(store, hard), 4500);
    EXPECT_EQ(best_times::Read(store, easy), 0);
    EXPECT_EQ(best_times::Read(store, twoLaps), 8000);
}

TEST(BestTimesTest, TextInTheSaveIsNoRecordUntilARaceSetsOne) {
    TempDir dir;
    { eng::SqliteStore(dir.path).SetInt("MusicOn", 1); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "settings.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "INSERT INTO settings VALUES('BestTime2_1_normal_1L', 'fast')", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    eng::SqliteStore store(dir.path);
    eng::ScopedLogCapture log;
    EXPECT_EQ(best_times::Read(store, 2, 1), 0);
    EXPECT_TRUE(log->Contains("BestTime2_1_normal_1L", eng::LogLevel::Warning));
    const best_times::Outcome o = best_times::Submit(store, 2, 1, 61.5f);
    EXPECT_TRUE(o.record);
    EXPECT_EQ(eng::SqliteStore(dir.path).GetInt("BestTime2_1_normal_1L"), 6150);
}

TEST(BestTimesTest, ARecordTheStoreRefusesIsSaidNotSaved) {
    test::FlakyStore store;
    store.failing = eng::StoreProblem::DiskFull;
    eng::ScopedLogCapture log;
    const best_times::Outcome o = best_times::Submit(store, 2, 1, 42);
    EXPECT_TRUE(o.record);
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(log->Contains("BestTime2_1_normal_1L", eng::LogLevel::Error));
    EXPECT_FALSE(store.inner.HasKey("BestTime2_1_normal_1L"));
}

TEST(BestTimesTest, TimesReadAsMinutesSecondsAndHundredths) {
    // Seconds are padded to two digits and minutes are not: 599 is 0:05.99. A negative time reads
    // as zero.
    const std::pair<int32_t, const char*> lines[] = {
        {0, "0:00.00"}, {8345, "1:23.45"}, {599, "0:05.99"}, {60000, "10:00.00"}, {-3, "0:00.00"}};
    for (auto [hundredths, text] : lines) EXPECT_EQ(best_times::Format(hundredths), text) << hundredths;
    // The nearest float is about 1.004999995. Multiplied by 100 in float it would round to exactly
    // 100.5 and then up to 101, so 100 is reached only with a wider product.
    EXPECT_EQ(best_times::Hundredths(1.005f), 100);  // float 1.005 lies just below
    EXPECT_EQ(best_times::Hundredths(0.004f), 0);
}

}  // namespace
