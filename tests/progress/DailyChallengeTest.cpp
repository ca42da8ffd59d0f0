/*
 * Checks the challenge made from a date and a catalog, the goals a race result must meet, and the
 * payment for a day. Dates are integers such as 20270104; day numbers turn them into a running
 * count, so tests can step through the calendar. Make derives a Challenge with no store involved,
 * Met judges a Result against it, and Pay writes the day's mark to the save and adds the reward.
 * Done reads that same mark, which ties one payment to the next.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Log.h"
#include "progress/DailyChallenge.h"
#include "support/ScreenHarness.h"
#include "support/TwoCopies.h"

namespace {

using daily::Goal;

// Both lists are indexed by number minus one: level 6 has a par of 110 s and vehicle 2 a pace of
// 1.1. Their lengths must match levels and vehicles, as the year test indexes them by what Make
// returns.
daily::Catalog Game() {
    daily::Catalog c;
    c.levels = 11;
    c.vehicles = 6;
    c.parSeconds = {60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    c.vehiclePace = {1.0f, 1.1f, 1.2f, 0.95f, 0.9f, 0.92f};
    return c;
}

// Zero is the answer for refused text. The form must match to the character, with two-digit months
// and days and nothing after them, and 1999-12-31 is refused although it is a real day.
TEST(DailyChallenge, DatesAreReadStrictly) {
    struct Case {
        const char* text;
        int32_t date;
    } cases[] = {
        {"2027-01-04", 20270104}, {"2000-01-01", 20000101}, {"2028-02-29", 20280229},
        {"2027-02-29", 0},  // not a leap year
        {"2100-02-29", 0},  // nor is a century
        {"2000-02-29", 20000229}, {"1999-12-31", 0},        {"2027-13-01", 0},
        {"2027-04-31", 0},        {"2027-1-04", 0},         {"20270104", 0},
        {"2027-01-04 ", 0},       {"2027-0a-04", 0},        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(daily::ParseDate(c.text), c.date) << c.text;
    EXPECT_EQ(daily::FormatDate(20270104), "2027-01-04");
}

TEST(DailyChallenge, DayNumbersCountCalendarDays) {
    // Day 0 is 1970-01-01: thirty years of 365 days plus 7 leap days make 10957.
    EXPECT_EQ(daily::DayNumber(20000101), 10957);
    EXPECT_EQ(daily::DayNumber(20270104) - daily::DayNumber(20261231), 4);
    EXPECT_EQ(daily::DayNumber(20280301) - daily::DayNumber(20280228), 2);  // over the 29th
    for (int64_t day = daily::DayNumber(20000101); day < daily::DayNumber(20400101); day += 17) {
        const int32_t date = daily::DateOfDay(day);
        ASSERT_TRUE(daily::ValidDate(date)) << date;
        ASSERT_EQ(daily::DayNumber(date), day) << date;
    }
}

TEST(DailyChallenge, TheDateAloneMakesTheChallenge) {
    const daily::Catalog game = Game();
    // Pinned: a player who updates the game must not find another challenge for the same day.
    struct Case {
        int32_t date, level, vehicle;
        Goal goal;
        int32_t seconds, reward;
    } cases[] = {
        {20270104, 7, 6, Goal::Win, 0, 1700},
        {20270105, 6, 2, Goal::FinishUnder, 121, 1900},  // par 110 s, vehicle 2 is 10 % slower
        {20270110, 7, 4, Goal::WinWithoutItems, 0, 2000},
        {20280229, 3, 4, Goal::Win, 0, 1300},
    };
    for (const Case& c : cases) {
        const daily::Challenge ch = daily::Make(c.date, game);
        SCOPED_TRACE(daily::FormatDate(c.date));
        EXPECT_EQ(ch.date, c.date);
        EXPECT_EQ(ch.level, c.level);
        EXPECT_EQ(ch.vehicle, c.vehicle);
        EXPECT_EQ(ch.goal, c.goal);
        EXPECT_EQ(ch.seconds, c.seconds);
        EXPECT_EQ(ch.reward, c.reward);
        // A second call with the same arguments must agree, so the result can't depend on how
        // often Make was called before.
        const daily::Challenge again = daily::Make(c.date, game);
        EXPECT_EQ(again.level, ch.level);
        EXPECT_EQ(again.vehicle, ch.vehicle);
        EXPECT_EQ(again.goal, ch.goal);
    }
    // A date that doesn't exist, or a catalog with no level to pick from, throws instead of giving
    // a challenge.
    EXPECT_THROW(daily::Make(20270230, game), std::invalid_argument);
    daily::Catalog empty = game;
    empty.levels = 0;
    EXPECT_THROW(daily::Make(20270104, empty), std::invalid_argument);
}

TEST(DailyChallenge, AYearOffersEveryLevelVehicleAndGoalAndNoLevelTwiceRunning) {
    const daily::Catalog game = Game();
    std::set<int32_t> levels, vehicles;
    std::set<Goal> goals;
    // No level is 0, so the first day of the year has nothing to clash with.
    int32_t yesterday = 0;
    for (int64_t day = daily::DayNumber(20270101); day < daily::DayNumber(20280101); ++day) {
        const daily::Challenge ch = daily::Make(daily::DateOfDay(day), game);
        // These four must stop the test on failure, because level and vehicle become list indices
        // below.
        ASSERT_GE(ch.level, 1);
        ASSERT_LE(ch.level, game.levels);
        ASSERT_GE(ch.vehicle, 1);
        ASSERT_LE(ch.vehicle, game.vehicles);
        EXPECT_NE(ch.level, yesterday) << ch.date;
        if (ch.goal == Goal::FinishUnder) {
            const float par = game.parSeconds[static_cast<size_t>(ch.level - 1)] *
                              game.vehiclePace[static_cast<size_t>(ch.vehicle - 1)];
            // The limit is par times pace rounded up to a whole second: level 2 with vehicle 4
            // gives 70 * 0.95 = 66.5, so 67.
            EXPECT_GE(static_cast<float>(ch.seconds), par) << ch.date;
            EXPECT_LT(static_cast<float>(ch.seconds), par + 1) << ch.date;
        }
        yesterday = ch.level;
        levels.insert(ch.level);
        vehicles.insert(ch.vehicle);
        goals.insert(ch.goal);
    }
    EXPECT_EQ(levels.size(), 11u);
    EXPECT_EQ(vehicles.size(), 6u);
    EXPECT_EQ(goals.size(), 3u);
}

TEST(DailyChallenge, GoalsAskForTheDaysLevelAndVehicle) {
    daily::Challenge win{.date = 20270104, .level = 3, .vehicle = 2, .goal = Goal::Win};
    daily::Challenge quick = win, clean = win;
    quick.goal = Goal::FinishUnder;
    // FinishUnder needs no win, and its limit is exclusive: 79.5 s in second place meets 80, while
    // 80.0 s in first does not.
    quick.seconds = 80;
    clean.goal = Goal::WinWithoutItems;
    // Meets all three goals, so each case below shows which of them its changes break. The cases
    // fill the fields in the order written here: finished, won, seconds, itemsUsed, vehicle,
    // level.
    const daily::Result base{
        .finished = true, .won = true, .seconds = 79.5f, .itemsUsed = 0, .vehicle = 2, .level = 3};
    struct Case {
        const char* what;
        daily::Result result;
        bool win, quick, clean;
    } cases[] = {
        {"a clean quick win", base, true, true, true},
        {"another vehicle", {true, true, 79.5f, 0, 1, 3}, false, false, false},
        {"another level", {true, true, 79.5f, 0, 2, 4}, false, false, false},
        {"second, in time", {true, false, 79.5f, 0, 2, 3}, false, true, false},
        {"exactly on the time", {true, true, 80.0f, 0, 2, 3}, true, false, true},
        {"a win with a missile", {true, true, 79.5f, 1, 2, 3}, true, true, false},
        {"not finished", {false, false, 10.0f, 0, 2, 3}, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daily::Met(win, c.result), c.win) << c.what;
        EXPECT_EQ(daily::Met(quick, c.result), c.quick) << c.what;
        EXPECT_EQ(daily::Met(clean, c.result), c.clean) << c.what;
    }
}

TEST(DailyChallenge, PaysOnceADayAndNeverAgainWithTheClockSetBack) {
    test::ScreenHarness game;
    const daily::Catalog catalog = Game();
    auto pay = [&](int32_t date) { return daily::Pay(*game.prefs, *game.store, daily::Make(date, catalog)); };
    const int32_t jan4 = daily::Make(20270104, catalog).reward, jan5 = daily::Make(20270105, catalog).reward;
    EXPECT_FALSE(daily::Done(*game.store, 20270104));
    EXPECT_EQ(pay(20270104), jan4);
    EXPECT_TRUE(daily::Done(*game.store, 20270104));
    EXPECT_EQ(pay(20270104), 0);  // the same day again
    EXPECT_EQ(game.store->GetInt("DailyDone"), 20270104);
    EXPECT_EQ(pay(20270105), jan5);
    EXPECT_EQ(pay(20270104), 0);  // the clock set back a day
    EXPECT_EQ(pay(20260601), 0);
    // The save holds just the latest day paid, and days before it count as done. That is why 1
    // January, which was never paid, reads as done once the 5th has been.
    EXPECT_TRUE(daily::Done(*game.store, 20270101));
    EXPECT_EQ(game.store->GetInt("DailyDone"), 20270105);
    EXPECT_EQ(game.store->GetInt("TotalCoins"), jan4 + jan5);
}

// The mark is the only thing between a player and the day's coins: a stored value the game could
// not have written must not shut the challenge for good, and a real later day still holds it back.
TEST(DailyChallenge, ADamagedMarkCountsAsNoneAndALaterDayStillCounts) {
    const daily::Challenge ch = daily::Make(20270105, Game());
    struct Case {
        const char* what;
        int32_t stored;
        bool done;
    } cases[] = {
        {"never played", 0, false},
        {"the day before", 20270104, false},
        {"the same day", 20270105, true},
        {"a day years on (the clock set forward, then back)", 20991231, true},
        {"eight nines", 99999999, false},
        {"the largest number", 2147483647, false},
        {"a 31st of February", 20270231, false},
        {"negative", -20270105, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScreenHarness game;
        game.store->SetInt(daily::kDoneKey, c.stored);
        eng::ScopedLogCapture log;
        EXPECT_EQ(daily::Done(*game.store, ch.date), c.done);
        // 20270231 is a larger number than the challenge's date, yet it does not block the day: a
        // mark must be a real day before it counts.
        EXPECT_EQ(daily::Pay(*game.prefs, *game.store, ch), c.done ? 0 : ch.reward);
        EXPECT_EQ(game.store->GetInt(daily::kDoneKey), c.done ? c.stored : ch.date);
        // Zero is the plain state of a save never played, so it is expected without a log entry.
        EXPECT_EQ(log->Contains("which is not a day"), c.stored != 0 && !daily::ValidDate(c.stored));
    }
}

TEST(DailyChallenge, ADayThatCannotBeMarkedDonePaysNothingUntilItCan) {
    test::ScreenHarness game(false);
    test::FlakyStore& store = game.StartPrefsOnFlakyStore();
    const daily::Challenge ch = daily::Make(20270104, Game());
    eng::ScopedLogCapture log;
    store.failing = eng::StoreProblem::ReadOnly;
    // The mark decides the payment: no mark, no coins, neither now nor as pending ones. Otherwise
    // the retry below could pay the day twice.
    EXPECT_EQ(daily::Pay(*game.prefs, store, ch), 0);
    EXPECT_EQ(game.prefs->PendingCoins(), 0);
    EXPECT_TRUE(log->Contains("the daily challenge of 2027-01-04 could not be marked done"));
    store.failing = eng::StoreProblem::None;
    EXPECT_EQ(daily::Pay(*game.prefs, store, ch), ch.reward);
    EXPECT_EQ(daily::Pay(*game.prefs, store, ch), 0);
}

TEST(DailyChallenge, TwoCopiesFinishingTheDayAtOncePayItOnce) {
    test::TwoCopies copies;
    const daily::Challenge ch = daily::Make(20270105, Game());
    eng::ScopedLogCapture log;
    daily::Pay(*copies.first.prefs, *copies.firstStore, ch);
    // Both copies finish 5 January, worth 1900; a total of 3800 would mean that the second paid
    // without regard to the first one's mark.
    daily::Pay(*copies.second.prefs, *copies.secondStore, ch);
    EXPECT_EQ(copies.Saved("TotalCoins"), ch.reward);
    EXPECT_EQ(copies.Saved(daily::kDoneKey), 20270105);
}

}  // namespace
