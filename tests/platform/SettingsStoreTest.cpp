/*
 * Holds each kind of settings store to one contract and then checks what only the SQLite file
 * store has to do. The contract tests build their store through the fixture, so memory, SQLite and
 * page stores must give the same answers for integers, bounded sums, purchases, raised marks and
 * blobs. The other tests work on a real settings.db in a temporary directory: they damage it, edit
 * it with plain SQL or start from a save with BLOB keys, then open a store and look at the result.
 * Many inner blocks exist to close a store before its file is read, cut or replaced.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/BrowserStorage.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Keys come from game data: nothing in them may be read as SQL or lose a byte.
const std::vector<std::string> kAwkwardKeys = {
    "TotalCoins", "it's", "say \"hi\"", "'); DROP TABLE settings; --", "100%_off", "back\\slash", "", "   ",
    "金币",
    // The check counts escapes wrongly; both lengths are the literals' own.
    std::string("nul\0inside", 10),         // NOLINT(bugprone-string-constructor)
    std::string("\xff\xfe not utf-8", 13),  // NOLINT(bugprone-string-constructor)
};

// The same contract holds for every store.
class StoreContract : public ::testing::TestWithParam<const char*> {
protected:
    TempDir dir;
    // The parameter picks the store; a name other than "memory" and "page" opens the plain SQLite
    // store. Tests hold the result in a local variable, so it is closed before the fixture's dir
    // goes.
    std::unique_ptr<SettingsStore> Make() {
        const std::string kind = GetParam();
        if (kind == "memory") return std::make_unique<MemoryStore>();
        // What the browser build opens: the file in the page's memory, its write-back's health on top.
        if (kind == "page") return WithPersistentHealth(std::make_unique<SqliteStore>(dir.path));
        return std::make_unique<SqliteStore>(dir.path);
    }
};

TEST_P(StoreContract, AbsentKeysReadZeroAndWritesReadBack) {
    auto store = Make();
    // Absence shows only in HasKey: GetInt gives 0 both for a missing key and for a stored 0.
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing"), 0);
    store->SetInt("a", 7);
    store->SetInt("a", -3);  // overwrite
    store->SetInt("max", INT32_MAX);
    store->SetInt("min", INT32_MIN);
    store->SetInt("zero", 0);
    EXPECT_EQ(store->GetInt("a"), -3);
    EXPECT_EQ(store->GetInt("max"), INT32_MAX);
    EXPECT_EQ(store->GetInt("min"), INT32_MIN);
    EXPECT_TRUE(store->HasKey("zero"));  // a stored 0 is still a key
    EXPECT_FALSE(store->HasKey("A"));    // keys are case-sensitive
}

TEST_P(StoreContract, AwkwardKeysAreStoredVerbatim) {
    auto store = Make();
    // Each key gets its index plus 1, so no expected value is 0, which is what a lost key would
    // read as. All are written before the first is read, so two keys that ran together would show
    // as a wrong value.
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i)
        store->SetInt(kAwkwardKeys[i], static_cast<int32_t>(i + 1));
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_TRUE(store->HasKey(kAwkwardKeys[i]));
        EXPECT_EQ(store->GetInt(kAwkwardKeys[i]), static_cast<int32_t>(i + 1));
    }
    EXPECT_FALSE(store->HasKey("nul"));  // the bytes after a NUL count
    EXPECT_EQ(store->GetInt("TotalCoins"), 1);
}

TEST_P(StoreContract, AddIntKeepsTheSumWithinItsBounds) {
    // The stored value is first brought within lo and hi, then delta is added, then the sum is
    // brought within them again. From -4500 with floor 0, adding 2000 gives 0 + 2000 = 2000;
    // without the first step it would be -2500, cut to 0. 2147480000 + 35000 = 2147515000 does not
    // fit 32 bits, so the sum must not wrap before it is cut to INT32_MAX.
    struct Case {
        const char* what;
        bool stored;  // false: the key is absent
        int32_t before, delta, lo, hi, after;
    } cases[] = {
        {"absent key counts as 0", false, 0, 2000, 0, INT32_MAX, 2000},
        {"plain sum", true, 6000, -4500, 0, INT32_MAX, 1500},
        {"saturates at the 32-bit limit", true, 2147480000, 35000, 0, INT32_MAX, INT32_MAX},
        {"never below the floor", true, 300, -4500, 0, INT32_MAX, 0},
        {"a stored value below the floor counts as the floor", true, -4500, 2000, 0, INT32_MAX, 2000},
        {"a stored value above the ceiling counts as the ceiling", true, 9, 1, 0, 3, 3},
        {"full range: no wrap at the top", true, INT32_MAX, 1, INT32_MIN, INT32_MAX, INT32_MAX},
        {"full range: no wrap at the bottom", true, INT32_MIN, -1, INT32_MIN, INT32_MAX, INT32_MIN},
    };
    auto store = Make();
    // The case's description doubles as its key, so cases sharing one store do not touch each
    // other's values.
    for (const Case& c : cases) {
        if (c.stored) store->SetInt(c.what, c.before);
        EXPECT_EQ(store->AddInt(c.what, c.delta, c.lo, c.hi), c.after) << c.what;
        EXPECT_EQ(store->GetInt(c.what), c.after) << c.what;
    }
    EXPECT_THROW(store->AddInt("k", 1, 5, 4), std::invalid_argument);
}

TEST_P(StoreContract, PurchaseChangesBothOrNeither) {
    // With add false the item is set to 1, with add true it grows by 1, and an item already at the
    // limit is refused before coins are taken. Upgrading from level 2 with limit 3 leaves 5000 -
    // 3000 = 2000 coins and level 3; from level 3 the coins stay at 5000. A negative balance
    // cannot pay 1 and is left at -100, not reset to 0.
    struct Case {
        const char* what;
        int32_t coins, item, price;
        bool add;
        int32_t limit;
        PurchaseResult result;
        int32_t coinsAfter, itemAfter;
    } cases[] = {
        {"affordable vehicle", 6000, 0, 4500, false, 1, PurchaseResult::Bought, 1500, 1},
        {"exactly affordable", 4500, 0, 4500, false, 1, PurchaseResult::Bought, 0, 1},
        {"one coin short", 4499, 0, 4500, false, 1, PurchaseResult::NotEnough, 4499, 0},
        {"already owned", 6000, 1, 4500, false, 1, PurchaseResult::AtLimit, 6000, 1},
        {"upgrade adds a level", 5000, 2, 3000, true, 3, PurchaseResult::Bought, 2000, 3},
        {"upgrade at the top level", 5000, 3, 3000, true, 3, PurchaseResult::AtLimit, 5000, 3},
        {"free item", 0, 0, 0, false, 1, PurchaseResult::Bought, 0, 1},
        {"negative balance counts as none", -100, 0, 1, false, 1, PurchaseResult::NotEnough, -100, 0},
    };
    auto store = Make();
    for (const Case& c : cases) {
        store->SetInt("TotalCoins", c.coins);
        store->SetInt("Item", c.item);
        PurchaseOrder order{"TotalCoins", c.price, "Item", c.add, 1, c.limit};
        EXPECT_EQ(store->Purchase(order), c.result) << c.what;
        EXPECT_EQ(store->GetInt("TotalCoins"), c.coinsAfter) << c.what;
        EXPECT_EQ(store->GetInt("Item"), c.itemAfter) << c.what;
    }
    EXPECT_THROW(store->Purchase({"TotalCoins", -1, "Item"}), std::invalid_argument);
}

// An upgrade priced by its level: the price comes from the level stored when it is bought.
TEST_P(StoreContract, APurchasePricedByTheStoredItemPaysThatPrice) {
    auto store = Make();
    auto levelPrice = [](int32_t level) { return (level + 1) * 1000; };
    // Starting from 10000 coins, level 2 pays 3000 and leaves 7000. Level 3 is at the limit and
    // pays nothing.
    for (int32_t level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        store->SetInt("TotalCoins", 10000);
        store->SetInt("Level", level);
        // priceOf overrides the fixed price of 1; had the fixed one been used, 9999 coins would be
        // left.
        PurchaseOrder order{"TotalCoins", 1, "Level", true, 1, 3};
        order.priceOf = levelPrice;
        EXPECT_EQ(store->Purchase(order), level < 3 ? PurchaseResult::Bought : PurchaseResult::AtLimit);
        EXPECT_EQ(store->GetInt("TotalCoins"), level < 3 ? 10000 - levelPrice(level) : 10000);
        EXPECT_EQ(store->GetInt("Level"), std::min(level + 1, 3));
    }
    // One coin short of level 2's price of 3000. The order's fixed price is 0, so NotEnough can
    // only come from priceOf.
    store->SetInt("TotalCoins", 2999);
    store->SetInt("Level", 2);
    PurchaseOrder order{"TotalCoins", 0, "Level", true, 1, 3};
    order.priceOf = levelPrice;
    EXPECT_EQ(store->Purchase(order), PurchaseResult::NotEnough);
    EXPECT_EQ(store->GetInt("Level"), 2);
    // A price function is held to the same rule as a fixed price, and the refusal leaves the coins
    // alone.
    order.priceOf = [](int32_t) { return -1; };
    EXPECT_THROW(store->Purchase(order), std::invalid_argument);
    EXPECT_EQ(store->GetInt("TotalCoins"), 2999);
}

// A payment kept by a mark: made once, from the mark stored at the time, and never below it.
TEST_P(StoreContract, ARaisePaysOnlyWhileTheStoredMarkIsBelow) {
    // The credit is 10 for each step from the stored mark up to 3: a mark of 1 pays (3 - 1) * 10 =
    // 20. A mark of -7 is counted as 0 and pays 30. With 990 coins a credit of 30 would make 1020
    // and is cut to the upper bound of 1000.
    struct Case {
        const char* what;
        bool stored;  // false: the mark is absent
        int32_t mark, coins;
        bool raised;
        int32_t markAfter, coinsAfter;
    } cases[] = {
        {"no mark yet", false, 0, 100, true, 3, 100 + 30},
        {"a lower mark pays its difference", true, 1, 100, true, 3, 100 + 20},
        {"the same mark pays nothing", true, 3, 100, false, 3, 100},
        {"a higher mark is kept", true, 5, 100, false, 5, 100},
        {"a damaged mark counts as below", true, -7, 100, true, 3, 100 + 30},
        {"the payment stays within its bounds", true, 0, 990, true, 3, 1000},
    };
    auto store = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = std::string("Mark ") + c.what;
        if (c.stored) store->SetInt(key, c.mark);
        store->SetInt("TotalCoins", c.coins);
        // creditOf works from the mark found in the store and not from one the caller read
        // earlier, which could be out of date by the time of the write. stale tells which stored
        // marks are damaged, here the negative ones.
        RaiseOrder order{.markKey = key,
                         .mark = 3,
                         .creditKey = "TotalCoins",
                         .creditOf = [](int32_t stored) { return (3 - std::max(stored, 0)) * 10; },
                         .creditLo = 0,
                         .creditHi = 1000,
                         .stale = [](int32_t stored) { return stored < 0; }};
        const RaiseResult r = store->Raise(order);
        EXPECT_EQ(r.raised, c.raised);
        // The result reports the stored mark as found, so the damaged case gives -7 and not 0.
        EXPECT_EQ(r.before, c.stored ? c.mark : 0);
        EXPECT_EQ(store->GetInt(key), c.markAfter);
        EXPECT_EQ(store->GetInt("TotalCoins"), c.coinsAfter);
    }
    // A negative payment is refused before anything changes.
    store->SetInt("M", 0);
    EXPECT_THROW(
        store->Raise(
            {.markKey = "M", .mark = 1, .creditKey = "TotalCoins", .creditOf = [](int32_t) { return -1; }}),
        std::invalid_argument);
    EXPECT_EQ(store->GetInt("M"), 0);
}

TEST_P(StoreContract, BlobsReadBackByteForByteInTheirOwnTable) {
    auto store = Make();
    // Starts with a NUL and holds a byte that is not valid UTF-8, so a store that took it for a C
    // string or for text would lose or change it.
    const std::string binary("\0\x01\xff ghost \0", 10);
    EXPECT_FALSE(store->GetBlob("records", "a").has_value());  // the table does not exist yet
    store->SetBlob("records", "a", binary);
    store->SetBlob("records", "", "");  // an empty value is a value, under the empty key
    store->SetBlob("others", "a", "second table");
    ASSERT_TRUE(store->GetBlob("records", "a").has_value());
    EXPECT_EQ(*store->GetBlob("records", "a"), binary);
    EXPECT_EQ(store->GetBlob("records", ""), std::optional<std::string>(""));
    EXPECT_EQ(store->GetBlob("others", "a"), std::optional<std::string>("second table"));
    EXPECT_FALSE(store->HasKey("a"));  // the integers are another table
    store->SetBlob("records", "a", "replaced");
    EXPECT_EQ(store->GetBlob("records", "a"), std::optional<std::string>("replaced"));
    store->RemoveBlob("records", "a");
    // Removing what is not there, be it the key or the whole table, is no error.
    store->RemoveBlob("records", "never there");
    store->RemoveBlob("missing_table", "a");
    EXPECT_FALSE(store->GetBlob("records", "a").has_value());
    EXPECT_TRUE(store->GetBlob("others", "a").has_value());
    // The value repeats its key, so a blob returned for the wrong key would show.
    for (const std::string& key : kAwkwardKeys) store->SetBlob("records", key, key + "!");
    for (const std::string& key : kAwkwardKeys) EXPECT_EQ(store->GetBlob("records", key), key + "!");
}

TEST_P(StoreContract, BlobTableNamesAndSizesAreChecked) {
    auto store = Make();
    // SQLite cannot bind a table name as a parameter, so the name's own characters have to be
    // checked. Refused here are an empty name, the integers' own table, a capital, a leading
    // digit, a hyphen, a quote that would end a quoted name, and a name of 35 characters. Reads
    // refuse the same names as writes.
    for (const char* table : {"", "settings", "Ghosts", "1st", "a-b", "x\"; DROP TABLE settings; --",
                              "a_name_that_is_longer_than_32_chars"}) {
        EXPECT_THROW(store->SetBlob(table, "k", "v"), std::invalid_argument) << table;
        EXPECT_THROW((void)store->GetBlob(table, "k"), std::invalid_argument) << table;
    }
    EXPECT_NO_THROW(store->SetBlob("a_2", "k", std::string(SettingsStore::kMaxBlobBytes, 'x')));
    // The limit itself is allowed and one byte more is refused. The refused write must leave the
    // earlier value in place, as the size check after it shows.
    EXPECT_THROW(store->SetBlob("a_2", "k", std::string(SettingsStore::kMaxBlobBytes + 1, 'x')),
                 std::invalid_argument);
    EXPECT_EQ(store->GetBlob("a_2", "k")->size(), SettingsStore::kMaxBlobBytes);
}

// Runs each contract test three times. The strings are the ones Make compares, so a new kind of
// store needs an entry here and a branch there; without the branch it would test SqliteStore
// again.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values("memory", "sqlite", "page"));

TEST(SqliteStore, BlobsSurviveReopeningAndReachTheReadOnlyCopy) {
    TempDir dir;
    {
        SqliteStore store(dir.path);
        store.SetInt("TotalCoins", 5);
        store.SetBlob("records", "Run1", std::string("\0abc", 4));
        store.SetBlob("records", "Run2", "def");
        store.RemoveBlob("records", "Run2");
    }
    SqliteStore store(dir.path);
    EXPECT_EQ(store.GetBlob("records", "Run1"), std::string("\0abc", 4));
    EXPECT_FALSE(store.GetBlob("records", "Run2").has_value());
    // Taken while the second store is still open: the snapshot has to get along with a live store
    // on the same file.
    auto copy = ReadSettingsSnapshot(dir.path / "settings.db", {StoreProblem::ReadOnly, "test"});
    EXPECT_EQ(copy->GetInt("TotalCoins"), 5);
    EXPECT_EQ(copy->GetBlob("records", "Run1"), std::string("\0abc", 4));
}

TEST(SqliteStore, ValuesSurviveReopening) {
    TempDir dir;
    {
        SqliteStore store(dir.path);
        for (size_t i = 0; i < kAwkwardKeys.size(); ++i)
            store.SetInt(kAwkwardKeys[i], static_cast<int32_t>(i * 10));
    }
    SqliteStore store(dir.path);
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i)
        EXPECT_EQ(store.GetInt(kAwkwardKeys[i]), static_cast<int32_t>(i * 10));
}

TEST(SqliteStore, CreatesOwnerOnlyDirectoriesAndFiles) {
    TempDir dir;
    mode_t old = umask(0);  // a permissive umask must not widen what we create
    fs::path data = dir.path / "share" / "kart-racer";
    {
        // The modes are read while the store is open, since SQLite deletes the -wal file when the
        // last connection closes.
        SqliteStore store(data);
        store.SetInt("k", 1);
        auto mode = [](const fs::path& p) {
            struct stat st {};
            EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
            return st.st_mode & 0777;
        };
        EXPECT_EQ(mode(dir.path / "share"), 0700u);
        EXPECT_EQ(mode(data), 0700u);
        EXPECT_EQ(store.file(), data / "settings.db");
        EXPECT_EQ(mode(store.file()), 0600u);
        EXPECT_EQ(mode(store.file().string() + "-wal"), 0600u);
    }
    // The umask belongs to the whole process, so it is put back for the tests that follow.
    umask(old);
}

TEST(SqliteStore, ExistingFileIsTightenedToOwnerOnly) {
    TempDir dir;
    { SqliteStore store(dir.path); }
    fs::path file = dir.path / "settings.db";
    // Widens the file while no store has it open; the next opening must set 0600 even though the
    // file already exists.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    SqliteStore store(dir.path);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// ---- damaged files ----

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A log moved aside keeps its -wal ending and is left out, so the number of results is the number
// of recoveries.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("settings.db.broken-") &&
            !e.path().string().ends_with("-wal"))
            out.push_back(e.path());
    return out;
}

// A real store file, large enough to span many pages, then cut in the middle of its b-tree.
void MakeTruncatedDatabase(const fs::path& dir) {
    {
        // Closing the store moves its write-ahead log into the main file, so the cut below hits a
        // file that holds all 600 rows and not one that is still nearly empty.
        SqliteStore store(dir);
        for (int i = 0; i < 600; ++i) store.SetInt("a fairly long key to fill pages " + std::to_string(i), i);
    }
    fs::path file = dir / "settings.db";
    fs::resize_file(file, fs::file_size(file) / 2);
}

// A cut file with a write-ahead log of later writes beside it: the log must go aside with it, or
// the fresh store would replay the old file's pages into itself.
void MakeTruncatedWithLog(const fs::path& dir) {
    fs::path file = dir / "settings.db", wal = dir / "settings.db-wal", saved = dir / "saved-wal";
    {
        SqliteStore store(dir);
        for (int i = 0; i < 600; ++i) store.SetInt("a fairly long key to fill pages " + std::to_string(i), i);
    }
    {
        SqliteStore store(dir);
        for (int i = 0; i < 20; ++i) store.SetInt("later " + std::to_string(i), i);
        fs::copy_file(wal, saved);  // closing checkpoints the log away; keep a copy
    }
    // Both stores are closed by now. The last close removed the real log, so the saved copy can
    // take its name, and no open connection is left to write over the damage.
    fs::resize_file(file, fs::file_size(file) / 2);
    fs::rename(saved, wal);
}

// The name becomes part of the test's name, for which GoogleTest accepts letters, digits and
// underscores. damage gets an empty directory and leaves a settings.db in it that no store holds
// open.
struct DamageCase {
    const char* name;
    void (*damage)(const fs::path& dir);
};

const DamageCase kDamage[] = {
    {"garbage",
     [](const fs::path& d) { WriteAll(d / "settings.db", std::string(5000, 'x') + "not a database"); }},
    // The header survives, so SQLite opens it; only the integrity check finds the missing pages.
    {"truncated", MakeTruncatedDatabase},
    {"truncated_with_log", MakeTruncatedWithLog},
};

class DamagedStore : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStore, IsMovedAsideWithOneErrorLineAndAFreshStoreStarts) {
    TempDir dir;
    GetParam().damage(dir.path);
    fs::path file = dir.path / "settings.db";
    // The state of the damaged file is recorded before the constructor runs, as that moves the
    // file away.
    bool wasRegularFile = fs::is_regular_file(file);
    bool hadLog = fs::exists(file.string() + "-wal");
    std::string before = wasRegularFile ? ReadAll(file) : "";

    ScopedLogCapture log;
    SqliteStore store(dir.path);

    auto aside = AsideFiles(dir.path);
    ASSERT_EQ(aside.size(), 1u);
    if (wasRegularFile) {
        // Compared inside EXPECT_TRUE, so a failure does not print two whole database files.
        EXPECT_TRUE(ReadAll(aside[0]) == before);  // kept as found, never deleted
    }
    if (hadLog) {
        EXPECT_TRUE(fs::exists(aside[0].string() + "-wal"));
    }
    std::vector<std::string> errors;
    for (auto& e : log->entries())
        if (e.level == LogLevel::Error) errors.push_back(e.message);
    ASSERT_EQ(errors.size(), 1u);
    // The closing quote matters: the aside name starts with the old path too, so a search for the
    // bare path would be satisfied by that name alone.
    EXPECT_NE(errors[0].find(file.string() + "'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];

    EXPECT_FALSE(store.HasKey("a fairly long key to fill pages 1"));
    EXPECT_FALSE(store.HasKey("later 0"));  // nothing of an old log replayed into the new file
    store.SetInt("k", 5);
    EXPECT_EQ(store.GetInt("k"), 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStore, SecondRecoveryKeepsTheFirstAsideFile) {
    TempDir dir;
    WriteAll(dir.path / "settings.db", "junk one");
    { SqliteStore store(dir.path); }
    WriteAll(dir.path / "settings.db", "junk two");
    ScopedLogCapture log;
    { SqliteStore store(dir.path); }
    auto aside = AsideFiles(dir.path);
    ASSERT_EQ(aside.size(), 2u);  // same second: the second one gets a suffix
    std::vector<std::string> contents{ReadAll(aside[0]), ReadAll(aside[1])};
    // Directory order is unspecified, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"junk one", "junk two"}));
}

TEST(SqliteStore, DefaultDirectoryFollowsXdgDataHome) {
    const char* oldXdg = getenv("XDG_DATA_HOME");
    const char* oldHome = getenv("HOME");
    // Copied at once, because the pointers from getenv may no longer be good after setenv changes
    // the same variable.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("HOME", "/home/racer", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(DefaultDataDirectory("kart-racer"), fs::path("/data/xdg/kart-racer"));
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and the path under
    // HOME is used just as if the variable were unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(DefaultDataDirectory("kart-racer"), fs::path("/home/racer/.local/share/kart-racer"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultDataDirectory("kart-racer"), fs::path("/home/racer/.local/share/kart-racer"));
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

// ---- stored values the game did not write ----

// Runs SQL on a store file directly, as a player with the sqlite3 tool would.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The value of one key as the sqlite3 tool sees it, or "none".
std::string SqlValue(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    std::string out = "none";
    // The key is pasted into the SQL, so this works only for keys without a single quote. The
    // literal is TEXT, so a key stored as a BLOB is not found.
    const std::string sql = "SELECT value FROM settings WHERE key = '" + key + "'";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // The text has been copied into out, as the column's pointer dies with the statement. The
    // statement has to go before sqlite3_close, which refuses while one is open.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

TEST(SqliteStore, KeysAreTextThatOtherToolsFindByName) {
    TempDir dir;
    {
        SqliteStore store(dir.path);
        store.SetInt("TotalCoins", 1234);
    }
    EXPECT_EQ(SqlValue(dir.path / "settings.db", "TotalCoins"), "1234");
    // And a key written by such a tool is seen by the game.
    Sql(dir.path / "settings.db", "INSERT INTO settings VALUES('LevelUnlocked1', 5)");
    SqliteStore store(dir.path);
    EXPECT_EQ(store.GetInt("LevelUnlocked1"), 5);
}

TEST(SqliteStore, BadStoredValuesReadAsTheNearestSoundValueAndAreKeptUntilWritten) {
    // stored is pasted in as an SQL literal; logged is the text expected after the key's name, or
    // null where the log is not checked. A number out of range goes to the nearer limit, and a
    // value that is no whole number reads as 0: 2.5 is not rounded.
    struct Case {
        const char* key;
        const char* stored;  // SQL literal
        int32_t readsAs;
        const char* logged;
    } cases[] = {
        {"TotalCoins", "99999999999", INT32_MAX, "99999999999, beyond the 32-bit range"},
        {"Debt", "-99999999999", INT32_MIN, "-99999999999, beyond the 32-bit range"},
        {"LevelUnlocked1", "'five'", 0, "'five', not a whole number"},
        {"Half", "2.5", 0, "'2.5', not a whole number"},
        {"Bytes", "x'0102'", 0, "a blob of 2 bytes, not a whole number"},
        {"Digits", "'42'", 42, nullptr},  // the column's type turns digits into a number
        // Shortened for the log before a character, not through one (3 bytes each).
        {"Name", "'熊猫熊猫熊猫熊猫熊猫熊猫熊猫'", 0, "'熊猫熊猫熊猫熊猫熊猫熊猫...', not a whole number"},
    };
    TempDir dir;
    const fs::path file = dir.path / "settings.db";
    { SqliteStore store(dir.path); }
    for (const Case& c : cases)
        Sql(file, std::string("INSERT INTO settings VALUES('") + c.key + "', " + c.stored + ")");
    ScopedLogCapture log;
    SqliteStore store(dir.path);
    for (const Case& c : cases) {
        EXPECT_EQ(store.GetInt(c.key), c.readsAs) << c.key;
        EXPECT_EQ(store.GetInt(c.key), c.readsAs) << c.key;  // read twice, reported once
        if (c.logged) {
            // Counts matching lines instead of asking whether there is one, because the second
            // read must not add another.
            int lines = 0;
            for (const auto& e : log->entries())
                lines +=
                    e.message.find(std::string("'") + c.key + "' holds " + c.logged) != std::string::npos;
            EXPECT_EQ(lines, 1) << c.key;
        }
    }
    // Reading rewrote nothing; the next real change starts from the sound value.
    EXPECT_EQ(SqlValue(file, "LevelUnlocked1"), "five");
    EXPECT_EQ(SqlValue(file, "TotalCoins"), "99999999999");
    EXPECT_EQ(store.AddInt("TotalCoins", 2000, 0, INT32_MAX), INT32_MAX);
    // 'five' counts as 0, the floor of 1 lifts it to 1, and adding 1 gives 2. Only now does a
    // number replace the text in the file.
    EXPECT_EQ(store.AddInt("LevelUnlocked1", 1, 1, INT32_MAX), 2);
    EXPECT_EQ(SqlValue(file, "LevelUnlocked1"), "2");
}

// ---- saves of earlier versions ----

// A save written by the version that stored keys as BLOBs (fixtures/old-blob-keys.db), and every
// value it holds.
const std::vector<std::pair<std::string, int32_t>> kOldSave = {
    {"TotalCoins", 12345},
    {"RateUs", 0},
    {"MusicOn", 0},
    {"SoundOn", 1},
    {"LevelUnlocked1", 7},
    {"LevelUnlocked2", 1},
    {"PlayerSpeedUpgrade", 0},
    {"PlayerBrakingUpgrade", 0},
    {"PlayerHandlingUpgrade", 0},
    {"Player0", 1},
    {"Player1", 1},
    {"Player2", 0},
    {"Player3", 0},
    {"Player4", 0},
    {"Player5", 0},
    {"Player6", 0},
    {"PlayerSpeedUpgrade0", 3},
    {"PlayerBrakingUpgrade0", 2},
    {"PlayerHandlingUpgrade0", 1},
    {"PlayerSpeedUpgrade1", 1},
    {"Animal0", 1},
    {"Animal1", 0},
    {"Animal2", 1},
    {"ShopItem1", 1},
    {"金币", -7},
    {"", 42},
    {"max", INT32_MAX},
    {"min", INT32_MIN},
    {std::string("nul\0inside", 10), 10},
    {std::string("\xff\xfe not utf-8\0", 13), 13},  // with the NUL the save has after it
};

// Works on a copy, since opening a store converts the file and the fixture must stay as it is for
// other tests. dir must not hold a settings.db yet, or copy_file throws.
fs::path CopyOldSave(const fs::path& dir) {
    fs::path file = dir / "settings.db";
    fs::copy_file(KART_TEST_SOURCE_DIR "/platform/fixtures/old-blob-keys.db", file);
    return file;
}

// where goes into the SQL as it stands. A failure gives -1, which cannot be mistaken for a count.
int CountRows(const fs::path& file, const std::string& where) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    int n = -1;
    const std::string sql = "SELECT count(*) FROM settings WHERE " + where;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

TEST(SqliteStore, AnOldSaveKeepsEveryValueWhenItsKeysBecomeText) {
    TempDir dir;
    const fs::path file = CopyOldSave(dir.path);
    // Checks the fixture first: there are as many rows with BLOB keys as entries in kOldSave, so a
    // row missing from the list would show here.
    ASSERT_EQ(CountRows(file, "typeof(key) = 'blob'"), static_cast<int>(kOldSave.size()));
    {
        SqliteStore store(dir.path);
        for (const auto& [key, value] : kOldSave) {
            EXPECT_TRUE(store.HasKey(key)) << key;
            EXPECT_EQ(store.GetInt(key), value) << key;
        }
    }
    EXPECT_EQ(CountRows(file, "typeof(key) = 'text'"), static_cast<int>(kOldSave.size()));
    EXPECT_EQ(CountRows(file, "typeof(key) <> 'text'"), 0);
    EXPECT_EQ(SqlValue(file, "TotalCoins"), "12345");
    // A save in the old layout is converted in place and not treated as damaged.
    EXPECT_TRUE(AsideFiles(dir.path).empty());
    // Converted once: a second opening finds text keys and changes nothing.
    SqliteStore again(dir.path);
    for (const auto& [key, value] : kOldSave) EXPECT_EQ(again.GetInt(key), value) << key;
}

// SQLite keeps this number in the file header and starts it at 0, so a 1 must have been written by
// the store; -1 means the query failed.
int UserVersion(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

TEST(SqliteStore, EverySaveIsBroughtToLayoutVersionOneKeepingItsValues) {
    // make returns the path of the save and may leave no file there. In the third case
    // sqlite3_open inside Sql creates the file, whose user_version stays 0.
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path&)> make;  // the save file, before the store opens it
    } cases[] = {
        {"no save yet", [](const fs::path& dir) { return dir / "settings.db"; }},
        {"an old save with BLOB keys", [](const fs::path& dir) { return CopyOldSave(dir); }},
        {"a save with text keys and no version",
         [](const fs::path& dir) {
             fs::path file = dir / "settings.db";
             Sql(file,
                 "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                 "INSERT INTO settings VALUES('TotalCoins', 12345)");
             return file;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = c.make(dir.path);
        // Asked before the store opens, because opening creates the file.
        const bool saved = fs::exists(file);
        { SqliteStore store(dir.path); }
        EXPECT_EQ(UserVersion(file), 1);
        EXPECT_EQ(SqlValue(file, "TotalCoins"), saved ? "12345" : "none");
        EXPECT_EQ(CountRows(file, "typeof(key) <> 'text'"), 0);
    }
}

TEST(SqliteStore, AnOldSaveThatCannotBeWrittenIsReadAsItIs) {
    TempDir dir;
    const fs::path file = CopyOldSave(dir.path);
    // The snapshot has to understand BLOB keys by itself, since the file must keep them.
    auto copy = ReadSettingsSnapshot(file, {StoreProblem::ReadOnly, "test"});
    for (const auto& [key, value] : kOldSave) EXPECT_EQ(copy->GetInt(key), value) << key;
    EXPECT_EQ(CountRows(file, "typeof(key) = 'blob'"), static_cast<int>(kOldSave.size()));  // untouched
}

TEST(SqliteStore, AKeyPresentAsBlobAndTextKeepsItsTextRow) {
    // An older copy of the game still running beside this one may write a BLOB key after the
    // conversion: reads prefer the text row, and the next conversion keeps it.
    TempDir dir;
    const fs::path file = dir.path / "settings.db";
    {
        SqliteStore store(dir.path);
        store.SetInt("TotalCoins", 500);
    }
    // SQLite does not treat a BLOB as equal to a TEXT, and a TEXT column leaves a BLOB
    // unconverted, so the primary key lets both TotalCoins rows stand side by side. Player3 exists
    // only as a BLOB.
    Sql(file,
        "INSERT INTO settings VALUES(CAST('TotalCoins' AS BLOB), 1); INSERT INTO settings "
        "VALUES(CAST('Player3' AS BLOB), 1)");
    {
        // Read before the next conversion: the text row's 500 wins over the BLOB row's 1, and the
        // BLOB row answers where it is alone.
        auto copy = ReadSettingsSnapshot(file, {});
        EXPECT_EQ(copy->GetInt("TotalCoins"), 500);
        EXPECT_EQ(copy->GetInt("Player3"), 1);
    }
    // Opening converts again, although the first store had already set up this file: the BLOB row
    // of TotalCoins is dropped and Player3 becomes text.
    SqliteStore store(dir.path);
    EXPECT_EQ(store.GetInt("TotalCoins"), 500);
    EXPECT_EQ(store.GetInt("Player3"), 1);
    EXPECT_EQ(CountRows(file, "typeof(key) <> 'text'"), 0);
}

// ---- the hook a host uses to copy the file after each write ----

TEST(SqliteStore, EveryCommittedWriteIsAnnouncedOnce) {
    TempDir dir;
    int committed = 0;
    SqliteStoreOptions options;
    options.afterCommit = [&] { ++committed; };
    SqliteStore store(dir.path, options);
    const int afterOpen = committed;  // creating the table is a write too
    store.SetInt("a", 1);
    store.AddInt("a", 1);
    // a is 2 by now, so the purchase goes through. It changes two keys but must be announced once,
    // as a single commit.
    store.Purchase({"a", 1, "b"});
    // The first blob also needs its table created, and that must not be announced as a second
    // write.
    store.SetBlob("records", "r", "bytes");
    store.RemoveBlob("records", "r");
    EXPECT_EQ(committed - afterOpen, 5);
    store.GetInt("a");
    store.HasKey("b");
    (void)store.GetBlob("records", "r");
    EXPECT_EQ(committed - afterOpen, 5);
}

}  // namespace
