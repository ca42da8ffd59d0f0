/*
 * Checks how cup races turn into standings, a trophy and coins. Race orders go into a Standings,
 * whose rank for the player picks the trophy; AwardTrophy then compares that trophy with the
 * stored one, raises the save and pays the difference. The later tests make the save refuse the
 * write, or let two copies share it, because the stored trophy is what stops a second payment.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "progress/Cups.h"
#include "support/ScreenHarness.h"
#include "support/TwoCopies.h"

namespace {

using cups::Trophy;
constexpr Difficulty Easy = Difficulty::Easy, Normal = Difficulty::Normal, Hard = Difficulty::Hard;

// Points run from first place to sixth, coins from bronze to gold. The coin parts add up: a first
// gold pays 1000 + 2000 + 3000 = 6000.
cups::Catalog Rules() {
    cups::Catalog c;
    c.points = {10, 8, 6, 5, 4, 3};
    c.trophyCoins = {1000, 2000, 3000};
    return c;
}

std::vector<std::string> Names(const std::vector<cups::Entry>& entries) {
    std::vector<std::string> out;
    for (const cups::Entry& e : entries) out.push_back(e.kart + " " + std::to_string(e.points));
    return out;
}

TEST(Cups, PointsAddUpOverTheRacesAndTiesGoToTheBetterPlaces) {
    const cups::Catalog rules = Rules();
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> races;  // each race's order, first to last
        std::vector<std::string> ranked;              // name and points
        int playerRank;
        Trophy trophy;
    } cases[] = {
        {"three wins",
         {{"me", "A", "B"}, {"me", "B", "A"}, {"me", "A", "B"}},
         {"me 30", "A 22", "B 20"},
         1,
         Trophy::Gold},
        // A and me both 16: me has a win, A none.
        {"equal points, more wins",
         {{"me", "A", "C", "B"}, {"B", "A", "me", "C"}},
         {"me 16", "A 16", "B 15", "C 11"},
         1,
         Trophy::Gold},
        {"second overall",
         {{"A", "me", "B"}, {"A", "me", "B"}, {"me", "A", "B"}},
         {"A 28", "me 26", "B 18"},
         2,
         Trophy::Silver},
        // Identical places every way round: the latest race decides.
        {"the last race breaks a full tie",
         {{"A", "me", "B"}, {"me", "A", "B"}},
         {"me 18", "A 18", "B 12"},
         1,
         Trophy::Gold},
        {"a big field, places beyond the table score 0",
         {{"A", "B", "C", "D", "E", "F", "me"}, {"A", "B", "C", "D", "E", "F", "me"}},
         {"A 20", "B 16", "C 12", "D 10", "E 8", "F 6", "me 0"},
         7,
         Trophy::None},
        {"third", {{"A", "B", "me", "C"}}, {"A 10", "B 8", "me 6", "C 5"}, 3, Trophy::Bronze},
    };
    for (const Case& c : cases) {
        cups::Standings s;
        // With me third in a single race, the third entry of the table gives 6 points, rank 3 and
        // a bronze. In the seven-kart case the player's place lies past the six entries, so both
        // races add 0.
        for (const auto& race : c.races) s.AddRace(rules, race, "me");
        EXPECT_EQ(Names(s.Ranked()), c.ranked) << c.what;
        EXPECT_EQ(s.PlayerRank(), c.playerRank) << c.what;
        EXPECT_EQ(cups::TrophyFor(s.PlayerRank()), c.trophy) << c.what;
        EXPECT_EQ(s.races(), static_cast<int>(c.races.size())) << c.what;
    }
}

// The steps share one save and must run in this order: each expected payment depends on the
// trophies kept by the steps before it. Gold after bronze pays 2000 + 3000 = 5000, since bronze's
// 1000 was already paid.
TEST(Cups, EachTrophyLevelPaysOnceAndOnlyTheBetterTrophyIsKept) {
    test::ScreenHarness game;
    const cups::Catalog rules = Rules();
    struct Step {
        int32_t cup;
        Difficulty difficulty;
        Trophy won, kept;
        int32_t coins;
    } steps[] = {
        {1, Normal, Trophy::Bronze, Trophy::Bronze, 1000},
        {1, Normal, Trophy::Bronze, Trophy::Bronze, 0},  // again: nothing more
        {1, Normal, Trophy::Gold, Trophy::Gold, 5000},   // silver's and gold's parts
        {1, Normal, Trophy::Silver, Trophy::Gold, 0},    // a worse cup keeps the gold
        {1, Normal, Trophy::None, Trophy::Gold, 0},
        {1, Hard, Trophy::Gold, Trophy::Gold, 6000},  // each difficulty has its own
        {2, Normal, Trophy::Silver, Trophy::Silver, 3000},
    };
    int32_t coins = 0;
    for (const Step& s : steps) {
        const cups::Award a = cups::AwardTrophy(*game.prefs, *game.store, rules, s.cup, s.difficulty, s.won);
        coins += s.coins;
        EXPECT_EQ(a.coins, s.coins) << cups::Key(s.cup, s.difficulty);
        EXPECT_EQ(a.now, s.kept);
        EXPECT_EQ(game.store->GetInt(cups::Key(s.cup, s.difficulty)), static_cast<int32_t>(s.kept));
        // The balance must grow by exactly the award, reaching 15000 after the last step.
        EXPECT_EQ(game.store->GetInt("TotalCoins"), coins);
    }
    EXPECT_EQ(cups::Key(1, Normal), "Cup1_normal");
    game.store->SetInt("Cup4_easy", 7);  // no trophy is 7: counts as none, and a bronze replaces it
    EXPECT_EQ(cups::Stored(*game.store, 4, Easy), Trophy::None);
    EXPECT_EQ(cups::AwardTrophy(*game.prefs, *game.store, rules, 4, Easy, Trophy::Bronze).coins, 1000);
}

TEST(Cups, ATrophyTheSaveRefusesPaysNothing) {
    test::ScreenHarness game(false);
    test::FlakyStore& store = game.StartPrefsOnFlakyStore();
    eng::ScopedLogCapture log;
    store.failing = eng::StoreProblem::DiskFull;
    const cups::Award a = cups::AwardTrophy(*game.prefs, store, Rules(), 1, Normal, Trophy::Gold);
    EXPECT_FALSE(a.saved);
    EXPECT_EQ(a.coins, 0);
    // Coins left pending here could be paid once the store recovers, on top of the second award
    // below.
    EXPECT_EQ(game.prefs->PendingCoins(), 0);
    EXPECT_TRUE(log->Contains("the trophy 'Cup1_normal' was not saved, so it paid nothing"));
    store.failing = eng::StoreProblem::None;
    // The full 6000 shows that the refused attempt left no gold behind; had it been marked, this
    // would pay 0.
    EXPECT_EQ(cups::AwardTrophy(*game.prefs, store, Rules(), 1, Normal, Trophy::Gold).coins, 6000);
}

// Two copies finishing the same cup at once: the save pays its trophy once, whatever each had read.
TEST(Cups, TwoCopiesWinningTheSameCupAtOncePayItsTrophyOnce) {
    test::TwoCopies copies;
    eng::ScopedLogCapture log;
    cups::AwardTrophy(*copies.first.prefs, *copies.firstStore, Rules(), 1, Normal, Trophy::Gold);
    // The first call has already raised the key to 3, so this one must settle on what the save
    // holds at the write and add no coins. Paying from an earlier read would bring the total to
    // 12000.
    cups::AwardTrophy(*copies.second.prefs, *copies.secondStore, Rules(), 1, Normal, Trophy::Gold);
    EXPECT_EQ(copies.Saved("TotalCoins"), 6000);
    EXPECT_EQ(copies.Saved("Cup1_normal"), 3);
    EXPECT_TRUE(log->Contains("'Cup1_normal' was raised by another copy of the game first"));
}

}  // namespace
