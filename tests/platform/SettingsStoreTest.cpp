#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/core/Log.h"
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
    std::unique_ptr<SettingsStore> Make() {
        if (std::string(GetParam()) == "memory") return std::make_unique<MemoryStore>();
        return std::make_unique<SqliteStore>(dir.path);
    }
};

TEST_P(StoreContract, AbsentKeysReadZeroAndWritesReadBack) {
    auto store = Make();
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

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values("memory", "sqlite"));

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
    umask(old);
}

TEST(SqliteStore, ExistingFileIsTightenedToOwnerOnly) {
    TempDir dir;
    { SqliteStore store(dir.path); }
    fs::path file = dir.path / "settings.db";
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
    fs::resize_file(file, fs::file_size(file) / 2);
    fs::rename(saved, wal);
}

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
    // Something that can never be opened as a file.
    {"directory", [](const fs::path& d) { fs::create_directory(d / "settings.db"); }},
};

class DamagedStore : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStore, IsMovedAsideWithOneErrorLineAndAFreshStoreStarts) {
    TempDir dir;
    GetParam().damage(dir.path);
    fs::path file = dir.path / "settings.db";
    bool wasRegularFile = fs::is_regular_file(file);
    bool hadLog = fs::exists(file.string() + "-wal");
    std::string before = wasRegularFile ? ReadAll(file) : "";

    ScopedLogCapture log;
    SqliteStore store(dir.path);

    auto aside = AsideFiles(dir.path);
    ASSERT_EQ(aside.size(), 1u);
    if (wasRegularFile) {
        EXPECT_TRUE(ReadAll(aside[0]) == before);  // kept as found, never deleted
    }
    if (hadLog) {
        EXPECT_TRUE(fs::exists(aside[0].string() + "-wal"));
    }
    std::vector<std::string> errors;
    for (auto& e : log->entries())
        if (e.level == LogLevel::Error) errors.push_back(e.message);
    ASSERT_EQ(errors.size(), 1u);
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
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"junk one", "junk two"}));
}

TEST(SqliteStore, UnusableDirectoryFallsBackToMemoryWithAnError) {
    TempDir dir;
    WriteAll(dir.path / "file", "a file where the directory should be");
    ScopedLogCapture log;
    auto store = OpenSettingsStore(dir.path / "file" / "kart-racer");
    ASSERT_NE(store, nullptr);
    store->SetInt("k", 3);
    EXPECT_EQ(store->GetInt("k"), 3);
    EXPECT_TRUE(log->Contains("progress will not be saved", LogLevel::Error));
}

TEST(SqliteStore, DefaultDirectoryFollowsXdgDataHome) {
    const char* oldXdg = getenv("XDG_DATA_HOME");
    const char* oldHome = getenv("HOME");
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("HOME", "/home/racer", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(DefaultDataDirectory("kart-racer"), fs::path("/data/xdg/kart-racer"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(DefaultDataDirectory("kart-racer"), fs::path("/home/racer/.local/share/kart-racer"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultDataDirectory("kart-racer"), fs::path("/home/racer/.local/share/kart-racer"));
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
