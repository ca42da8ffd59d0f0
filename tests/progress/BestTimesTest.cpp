// Best times per level and mode: what a race's finish does to the record, what a damaged save
// reads as, and the lines the player reads.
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

// Each row puts one value in the store, submits one finish for mode 2, level 3, and checks the
// outcome, the log and the store. Times are kept as whole hundredths rounded to the nearest:
// 83.456 s is 8345.6 and becomes 8346.
TEST(BestTimesTest, AFinishAgainstTheStoredRecord) {
    struct Case {
        const char* name;
        std::optional<int32_t> stored;  // under BestTime2_3 before the race; none: no key
        float seconds;                  // the finish
        // Both are in hundredths, and 0 stands for no usable record. When the finish itself is
        // unusable, best stays at the stored record, as with 7000 against 3700 s.
        int32_t previous, best;
        // logged marks the rows whose stored value is out of range; a warning must then name the
        // key.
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
        if (c.stored) store.SetInt("BestTime2_3", *c.stored);
        eng::ScopedLogCapture log;
        const best_times::Outcome o = best_times::Submit(store, 2, 3, c.seconds);
        EXPECT_EQ(o.previous, c.previous);
        EXPECT_EQ(o.best, c.best);
        EXPECT_EQ(o.record, c.record);
        // saved is true even when nothing had to be written, so it turns false only for a write
        // that was refused.
        EXPECT_TRUE(o.saved);
        EXPECT_EQ(log->Contains("BestTime2_3", eng::LogLevel::Warning), c.logged);
        // What is stored: the new record, or what was there (a bad value only a record replaces).
        if (c.record)
            EXPECT_EQ(store.GetInt("BestTime2_3"), c.best);
        else if (c.stored)
            EXPECT_EQ(store.GetInt("BestTime2_3"), *c.stored);
        else
            EXPECT_FALSE(store.HasKey("BestTime2_3"));
        // A later read must agree with the outcome; a bad value still in the store would read as
        // 0.
        EXPECT_EQ(best_times::Read(store, 2, 3), c.record || !c.logged ? c.best : 0);
    }
}

// The key is built from mode and level. Mode 1 has its own records and other modes share the 2:
// the finish of 65 s in mode 0 beats the 70 s of mode 2 on level 4, so 7000 becomes 6500 and the
// store still holds three keys.
TEST(BestTimesTest, EachModeAndLevelKeepsItsOwnRecord) {
    eng::MemoryStore store;
    best_times::Submit(store, 1, 3, 50);
    best_times::Submit(store, 2, 3, 60);
    best_times::Submit(store, 2, 4, 70);
    // Any mode but free mode is the level mode.
    EXPECT_TRUE(best_times::Submit(store, 0, 4, 65).record);
    EXPECT_EQ(store.GetInt("BestTime1_3"), 5000);
    EXPECT_EQ(store.GetInt("BestTime2_3"), 6000);
    EXPECT_EQ(store.GetInt("BestTime2_4"), 6500);
    EXPECT_EQ(store.size(), 3u);
    EXPECT_EQ(best_times::Read(store, 1, 4), 0);
    EXPECT_EQ(best_times::Key(7, 11), "BestTime2_11");
}

TEST(BestTimesTest, TextInTheSaveIsNoRecordUntilARaceSetsOne) {
    // Opening a store once creates settings.db with its table. It is closed again before the plain
    // SQLite connection adds a row that SetInt could not write.
    TempDir dir;
    { eng::SqliteStore(dir.path).SetInt("MusicOn", 1); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "settings.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "INSERT INTO settings VALUES('BestTime2_1', 'fast')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    eng::SqliteStore store(dir.path);
    eng::ScopedLogCapture log;
    // Text reads as 0 with a warning, so the next valid finish counts as a first record.
    EXPECT_EQ(best_times::Read(store, 2, 1), 0);
    EXPECT_TRUE(log->Contains("BestTime2_1", eng::LogLevel::Warning));
    const best_times::Outcome o = best_times::Submit(store, 2, 1, 61.5f);
    EXPECT_TRUE(o.record);
    // A second store on the same folder reads the file itself: 61.5 s is 6150.
    EXPECT_EQ(eng::SqliteStore(dir.path).GetInt("BestTime2_1"), 6150);
}

// record and saved are independent: the time is still a new best for the player to see, but the
// refused write is logged as an error and leaves no key behind.
TEST(BestTimesTest, ARecordTheStoreRefusesIsSaidNotSaved) {
    test::FlakyStore store;
    store.failing = eng::StoreProblem::DiskFull;
    eng::ScopedLogCapture log;
    const best_times::Outcome o = best_times::Submit(store, 2, 1, 42);
    EXPECT_TRUE(o.record);
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(log->Contains("BestTime2_1", eng::LogLevel::Error));
    EXPECT_FALSE(store.inner.HasKey("BestTime2_1"));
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
