// kart-sim race with a save: a race whose progress could not be kept must not end as a success.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "../platform/TempDir.h"
#include "ToolRun.h"

namespace {

// A save made by SQL of our own, as another program or an older version could have left it.
void MakeSave(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(RaceSave, ProgressThatCannotBeWrittenEndsTheRaceWithStatusOne) {
    TempDir dir;
    // A save that SQLite reads well but whose every write is refused (a check another program
    // set): not damaged, so it is neither moved aside nor changed.
    const std::string file = (dir.path / "settings.db").string();
    MakeSave(file,
             "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL CHECK(value < 0)) "
             "WITHOUT ROWID");
    const test::ToolResult r =
        test::RunTool("kart-sim", {"race", "--max-seconds", "1", "--data-dir", dir.path.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("kart-sim race: the progress was not saved: " + file + ": write of key"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("\"result\":\"timeout\""), std::string::npos) << r.out;  // the race itself ran
}

// Near the coin ceiling the soak's own count overflowed and called a sound run a failure.
TEST(RaceSave, ASoakOnASaveNearTheCoinCeilingStopsAtIt) {
    TempDir dir;
    MakeSave((dir.path / "settings.db").string(),
             "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
             "INSERT INTO settings VALUES('TotalCoins', 2147483000)");
    const test::ToolResult r =
        test::RunTool("kart-sim", {"soak", "--races", "1", "--data-dir", dir.path.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"wins\":1,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"coins\":2147483647,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"failure\":null"), std::string::npos) << r.out;
}

}  // namespace
