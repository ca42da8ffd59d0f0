// What the apps' store does with a save it meets in a bad state: only a file that SQLite finds
// damaged is moved aside; everything else keeps the file as it was and either still saves, shows
// the save read-only, or says exactly what is wrong.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A row that starts from MakeSave shows 6000 coins, and 6000 + 2000 = 8000 once the reward is
// paid. The corrupt file starts over at 0 and so ends at 2000.
constexpr int32_t kSavedCoins = 6000;
constexpr int32_t kReward = 2000;

// Binary mode keeps the bytes as they are, so two results can be compared for an exact match. A
// file that cannot be opened gives an empty string rather than an error, so permissions have to be
// restored before a later comparison means anything.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A player's save: coins and a vehicle.
void MakeSave(const fs::path& dir) {
    // Several callers pass a folder that is not there yet and rely on the store to create it. The
    // store closes when this function returns, so callers change modes, links or pages on a file
    // that no connection holds.
    SqliteStore store(dir);
    store.SetInt("TotalCoins", kSavedCoins);
    store.SetInt("Player1", 1);
}

// A save with the -wal and -shm files another run left behind, neither of which we may open.
void MakeSaveWithForeignLog(const fs::path& dir) {
    MakeSave(dir);
    const fs::path wal = dir / "settings.db-wal", shm = dir / "settings.db-shm";
    {
        SqliteStore store(dir);
        store.SetInt("Later", 1);
        // The copies are taken while the store is open, because SQLite normally deletes the -wal
        // and -shm files when the last connection closes.
        fs::copy_file(wal, dir / "saved-wal");
        fs::copy_file(shm, dir / "saved-shm");
    }
    // Only after the close can the copies take the real names; put there earlier, they would
    // replace the files of a live connection.
    fs::rename(dir / "saved-wal", wal);
    fs::rename(dir / "saved-shm", shm);
    // Mode 000 stops an ordinary user but not root, which is why the case using this save sets
    // unprivileged.
    fs::permissions(wal, fs::perms::none);
    fs::permissions(shm, fs::perms::none);
}

// The names are what the child's report carries and what the expectations compare. The switch has
// no default label, so a compiler that warns about unhandled enumerators can point here when one
// is added; the "?" covers a value outside the enum.
std::string Name(StoreProblem p) {
    switch (p) {
        case StoreProblem::None:
            return "none";
        case StoreProblem::ReadOnly:
            return "read-only";
        case StoreProblem::DiskFull:
            return "disk-full";
        case StoreProblem::Busy:
            return "busy";
        case StoreProblem::Unusable:
            return "unusable";
        case StoreProblem::Failed:
            return "failed";
    }
    return "?";
}

using Report = std::map<std::string, std::string>;

// The child process shares no memory with the test, so its findings travel back as text, one
// key=value line per entry. Values have to stay on one line, since Decode splits at line ends.
std::string Encode(const Report& r) {
    std::string out;
    for (const auto& [k, v] : r) out += k + "=" + v + "\n";
    return out;
}

// Splits each line at its first '=', so a value may contain more of them: "message=a=b" gives the
// key "message" and the value "a=b". A line without '=' is skipped.
Report Decode(const std::string& text) {
    Report r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos) r[line.substr(0, eq)] = line.substr(eq + 1);
    return r;
}

// What the game does at start-up and after a race: open the store, show the coins, pay a reward.
std::string OpenAndPayAReward(const fs::path& dir) {
    ScopedLogCapture quiet;
    Report r;
    try {
        auto store = OpenSettingsStore(dir);
        // Copied before the reward is paid, so the report describes the store as opening left it;
        // a later write can change the health.
        const StoreHealth health = store->health();
        r["outcome"] = health.problem == StoreProblem::None ? "saving" : "read-only";
        r["problem"] = Name(health.problem);
        r["message"] = health.detail;
        r["coins"] = std::to_string(store->GetInt("TotalCoins"));
        // The sum is reported as the store returns it. In the read-only cases this is still 8000
        // although the file keeps its 6000, so the player can go on within the run.
        r["afterReward"] = std::to_string(store->AddInt("TotalCoins", kReward, 0, SettingsStore::kMax));
    } catch (const StoreError& e) {
        // When opening throws, "coins" and "afterReward" are never set. When the reward throws,
        // this overwrites the outcome already noted, so a failed write cannot pass for "saving".
        r["outcome"] = "error";
        r["problem"] = Name(e.problem());
        r["message"] = e.what();
    }
    return Encode(r);
}

// One row of the table: how to make the fault, what the child must report, and what must be on
// disk afterwards.
struct FaultCase {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores. The test also compares it with "corrupt_file" to find the case that is moved
    // aside.
    const char* name;
    // Makes the fault under `root`; returns the data directory the game is given.
    fs::path (*arrange)(const fs::path& root);
    const char* outcome;  // saving, read-only or error
    StoreProblem problem;
    const char* message;  // part of what the player or the log is told
    int32_t coinsShown;   // -1: nothing is shown
    // Null means the opposite check: the regular files that were there before the run must keep
    // their exact bytes.
    const char* savedIn;  // saving: the file (under root) that must hold the reward afterwards
    bool unprivileged;    // permissions must bind the child
    bool exhaustHandles;
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in FaultCase;
// what they need comes from root.
const FaultCase kFaults[] = {
    {"symlinked_data_dir",
     [](const fs::path& root) {
         MakeSave(root / "real");
         // The reward is looked for in the real folder, which shows that the store wrote through
         // the link.
         fs::create_directory_symlink(root / "real", root / "link");
         return root / "link";
     },
     "saving", StoreProblem::None, "", kSavedCoins, "real/settings.db", false, false},
    {"symlinked_save_file",
     [](const fs::path& root) {
         MakeSave(root / "dotfiles");
         fs::create_directory(root / "data");
         // Here only the file is a link. Checking dotfiles/settings.db afterwards catches a store
         // that replaces the link with a new file and leaves the player's own one behind.
         fs::create_symlink(root / "dotfiles" / "settings.db", root / "data" / "settings.db");
         return root / "data";
     },
     "saving", StoreProblem::None, "", kSavedCoins, "dotfiles/settings.db", false, false},
    {"dangling_symlink_at_the_save",
     [](const fs::path& root) {
         fs::create_directory(root / "data");
         fs::create_symlink(root / "gone.db", root / "data" / "settings.db");
         return root / "data";
     },
     "error", StoreProblem::Unusable, "is a symbolic link to", -1, nullptr, false, false},
    {"read_only_data_dir",
     [](const fs::path& root) {
         MakeSave(root / "data");
         // Read and enter without write: the save can be opened, but SQLite cannot create its -wal
         // and -shm files beside it.
         fs::permissions(root / "data", fs::perms::owner_read | fs::perms::owner_exec);
         return root / "data";
     },
     "read-only", StoreProblem::ReadOnly, "the folder", kSavedCoins, nullptr, true, false},
    {"read_only_save_file",
     [](const fs::path& root) {
         MakeSave(root / "data");
         fs::permissions(root / "data" / "settings.db", fs::perms::owner_read);
         return root / "data";
     },
     "read-only", StoreProblem::ReadOnly, "the file cannot be written", kSavedCoins, nullptr, true, false},
    {"read_only_data_dir_without_a_save",
     [](const fs::path& root) {
         fs::create_directory(root / "data");
         fs::permissions(root / "data", fs::perms::owner_read | fs::perms::owner_exec);
         return root / "data";
     },
     "error", StoreProblem::Unusable, "cannot create the file: Permission denied", -1, nullptr, true, false},
    {"data_dir_that_cannot_be_entered",
     [](const fs::path& root) {
         MakeSave(root / "data");
         // Without the execute bit the names in the folder can be listed, but no file in it can be
         // reached, so the save is there and yet cannot be opened.
         fs::permissions(root / "data", fs::perms::owner_read);
         return root / "data";
     },
     "error", StoreProblem::Unusable,
     "the data directory cannot be entered: Permission denied (its permissions are 400)", -1, nullptr, true,
     false},
    {"data_dir_of_mode_000",
     [](const fs::path& root) {
         MakeSave(root / "data");
         fs::permissions(root / "data", fs::perms::none);
         return root / "data";
     },
     "error", StoreProblem::Unusable,
     "the data directory cannot be entered: Permission denied (its permissions are 000)", -1, nullptr, true,
     false},
    {"no_file_handles_left",
     [](const fs::path& root) {
         // The save itself is sound; the fault is made later, in the child, where exhaustHandles
         // uses up the file handles.
         MakeSave(root / "data");
         return root / "data";
     },
     "error", StoreProblem::Unusable, "Too many open files", -1, nullptr, false, true},
    {"foreign_wal_and_shm",
     [](const fs::path& root) {
         MakeSaveWithForeignLog(root / "data");
         return root / "data";
     },
     "read-only", StoreProblem::ReadOnly, "left by another user", kSavedCoins, nullptr, true, false},
    {"corrupt_file",
     [](const fs::path& root) {
         fs::create_directory(root / "data");
         // These bytes do not begin with SQLite's file header, so the file is no database. The
         // game starts afresh with 0 coins, and the new file in its place must hold 2000 after the
         // reward.
         std::ofstream(root / "data" / "settings.db") << std::string(5000, 'x');
         return root / "data";
     },
     "saving", StoreProblem::None, "", 0, "data/settings.db", false, false},
    {"data_dir_is_a_file",
     [](const fs::path& root) {
         std::ofstream(root / "file") << "not a folder";
         return root / "file";
     },
     "error", StoreProblem::Unusable, "not a directory", -1, nullptr, false, false},
    {"directory_at_the_save",
     [](const fs::path& root) {
         fs::create_directories(root / "data" / "settings.db");
         return root / "data";
     },
     "error", StoreProblem::Unusable, "is a directory", -1, nullptr, false, false},
    {"another_programs_table",
     [](const fs::path& root) {
         fs::create_directory(root / "data");
         sqlite3* db = nullptr;
         sqlite3_open((root / "data" / "settings.db").c_str(), &db);
         // The table has the name the store uses but other columns. It is a sound database, so it
         // must be refused with its bytes unchanged, not moved aside as damaged.
         sqlite3_exec(db, "CREATE TABLE settings(name TEXT, colour TEXT)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return root / "data";
     },
     "error", StoreProblem::Unusable, "belongs to another program", -1, nullptr, false, false},
    {"save_of_a_later_version",
     [](const fs::path& root) {
         MakeSave(root / "data");
         sqlite3* db = nullptr;
         sqlite3_open((root / "data" / "settings.db").c_str(), &db);
         // user_version is a number SQLite keeps in the file for the application's own use.
         // Setting it to 2 makes an otherwise good save look one version ahead of the 1 that the
         // store knows.
         sqlite3_exec(db, "PRAGMA user_version=2", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return root / "data";
     },
     "error", StoreProblem::Unusable, "newer than the 1 this version of the game knows", -1, nullptr, false,
     false},
};

// Searches the whole tree, so a file moved aside is found wherever it went under root. Directory
// links are not followed, so a file is not counted twice. The walk throws on a folder it may not
// read, so permissions must be restored first.
std::vector<fs::path> Aside(const fs::path& root) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().filename().string().find(".broken-") != std::string::npos) out.push_back(e.path());
    return out;
}

class StoreFault : public ::testing::TestWithParam<FaultCase> {};

// Makes the fault, records the files, lets a child play the game's start-up on them, then compares
// the report and the disk with the row. The child keeps dropped rights and used-up handles away
// from the test process.
TEST_P(StoreFault, KeepsTheSaveAndSaysWhatIsWrong) {
    const FaultCase& c = GetParam();
    TempDir root;
    const fs::path dataDir = c.arrange(root.path);
    // Taken after the fault is made but before the child runs. Links are left out, so a file
    // behind one is recorded once, under its real path.
    std::map<fs::path, std::string> before;
    for (const auto& e : fs::recursive_directory_iterator(root.path))
        if (fs::is_regular_file(fs::symlink_status(e.path()))) before[e.path()] = ReadAll(e.path());
    if (c.unprivileged) test::GiveToUnprivileged(root.path);

    const test::ChildOutcome child = test::RunInChild(
        [&] {
            if (c.exhaustHandles) {
                // The same calls once with handles to spare, on a save that works and on a folder
                // that does not: the sanitizers' type checks need file handles the first time.
                OpenAndPayAReward(root.path / "warm-up");
                // Passing the save file as if it were the data directory takes the error path.
                // Both rehearsals must come before the handles run out, and their files are not in
                // `before`, so they do not disturb the comparison.
                OpenAndPayAReward(root.path / "warm-up" / "settings.db");
                test::ExhaustFileHandles();
            }
            return OpenAndPayAReward(dataDir);
        },
        c.unprivileged);
    // Back to a state the test may inspect and remove.
    for (const auto& e : fs::recursive_directory_iterator(root.path))
        if (!fs::is_symlink(e.path())) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    // Checked only after the permissions are back, because a failed assertion leaves the test here
    // and the temporary folder still has to be removable.
    ASSERT_TRUE(child.finished) << child.output;
    // Not const, because operator[] adds an absent key with an empty value. An expected figure the
    // child never reported therefore fails its comparison instead of throwing.
    Report r = Decode(child.output);

    EXPECT_EQ(r["outcome"], c.outcome) << r["message"];
    EXPECT_EQ(r["problem"], Name(c.problem)) << r["message"];
    EXPECT_NE(r["message"].find(c.message), std::string::npos) << r["message"];
    if (c.coinsShown >= 0) {
        EXPECT_EQ(r["coins"], std::to_string(c.coinsShown));
        EXPECT_EQ(r["afterReward"], std::to_string(c.coinsShown + kReward));  // the run goes on
    }
    if (std::string(c.name) == "corrupt_file") {
        EXPECT_EQ(Aside(root.path).size(), 1u);  // the one case that is moved aside
    } else {
        EXPECT_TRUE(Aside(root.path).empty());
    }
    if (c.savedIn) {
        // The store takes a folder, hence parent_path: "dotfiles/settings.db" opens root/dotfiles
        // directly, without going through the link the game used. A fresh store shows that the
        // reward reached the disk and not just the child's memory.
        SqliteStore saved(root.path / fs::path(c.savedIn).parent_path());
        EXPECT_EQ(saved.GetInt("TotalCoins"), c.coinsShown + kReward);
    } else {
        // This covers the -wal and -shm files as well as the save. A deleted file reads as empty,
        // so it fails here too unless it was empty before.
        for (const auto& [path, bytes] : before)
            EXPECT_TRUE(ReadAll(path) == bytes) << path << " was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk, simulated with SQLite's page limit (the file may not grow): writes fail with the
// disk named, what was saved stays, and nothing is moved aside.
TEST(StoreFullDisk, WritesFailWhileEverythingSavedStays) {
    TempDir dir;
    MakeSave(dir.path);
    ScopedLogCapture quiet;
    std::vector<std::string> returned;
    {
        SqliteStoreOptions full;
        // The limit is the number of 4096-byte pages the closed file already has: a file of 12288
        // bytes would get a limit of 3. New rows may fill free space inside those pages, but the
        // file cannot grow.
        full.maxPageCount = static_cast<int64_t>(fs::file_size(dir.path / "settings.db") / 4096);
        SqliteStore store(dir.path, full);
        std::string failure;
        // A new long key each time uses up the remaining room, which rewriting one key would not
        // do. The loop ends at the first failure, and 200 is the bound if none comes.
        for (int i = 0; i < 200 && failure.empty(); ++i) {
            const std::string key = "a long key that needs room in the file, number " + std::to_string(i);
            try {
                store.SetInt(key, i);
                // Reached only when SetInt has returned, so the list holds exactly the keys that
                // the reopened store must have.
                returned.push_back(key);
            } catch (const StoreError& e) {
                EXPECT_EQ(e.problem(), StoreProblem::DiskFull);
                failure = e.what();
            }
        }
        // Also fails when no write failed at all, since the text is then empty and the phrase is
        // not found.
        ASSERT_NE(failure.find("database or disk is full"), std::string::npos) << failure;
        EXPECT_EQ(store.health().problem, StoreProblem::DiskFull);
        EXPECT_EQ(store.GetInt("TotalCoins"), kSavedCoins);
        // Changing what fits in place still works, and says all is well again.
        EXPECT_EQ(store.AddInt("TotalCoins", kReward, 0, SettingsStore::kMax), kSavedCoins + kReward);
        EXPECT_EQ(store.health().problem, StoreProblem::None);
    }
    // Opened without the page limit after the first store has closed, so the values come from what
    // was saved.
    SqliteStore reopened(dir.path);
    EXPECT_EQ(reopened.GetInt("TotalCoins"), kSavedCoins + kReward);
    for (const std::string& key : returned) EXPECT_TRUE(reopened.HasKey(key)) << key;
    EXPECT_TRUE(Aside(dir.path).empty());
}

// The same on a real full file system: a small tmpfs in a mount namespace of a child, where the
// test may make one.
TEST(StoreFullDisk, RealFullFileSystem) {
    TempDir dir;
    const test::ChildOutcome child = test::RunInChild([&]() -> std::string {
        // The order matters: the child first gets its own mount namespace, then makes its mounts
        // private so that the new one does not spread to the host, and only then mounts over the
        // folder. If a step is refused, the later ones are not tried.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=512k") != 0)
            return "skip";
        ScopedLogCapture quiet;
        Report r;
        // Opened after the mount, so that the database and its log lie on the 512 KiB file system.
        SqliteStore store(dir.path);
        store.SetInt("TotalCoins", kSavedCoins);
        {
            // Fill what is left.
            std::ofstream filler(dir.path / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            // Writes until the stream fails; 512 KiB has room for at most 128 such blocks. The
            // file stays after the stream closes and goes on holding the space.
            while (filler.write(block.data(), block.size())) {
            }
        }
        try {
            // The first few additions may still fit in space the log already has, so the failure
            // may come at any of the 100. If three returned, 6003 coins must be kept.
            for (int i = 0; i < 100; ++i) store.AddInt("TotalCoins", 1, 0, SettingsStore::kMax);
            r["outcome"] = "no failure";
        } catch (const StoreError& e) {
            r["outcome"] = "failed";
            r["problem"] = Name(e.problem());
        }
        r["health"] = Name(store.health().problem);
        // Read while the disk is still full, which shows that a failed write does not stop the
        // store from reading.
        const int32_t kept = store.GetInt("TotalCoins");
        fs::remove(dir.path / "filler");
        r["kept"] = std::to_string(kept);
        // Uses the same open store, so it has to recover by itself once there is room. With 6003
        // kept, the answer must be 8003.
        r["afterFreeing"] = std::to_string(store.AddInt("TotalCoins", kReward, 0, SettingsStore::kMax));
        return Encode(r);
    });
    ASSERT_TRUE(child.finished) << child.output;
    // The bare word has no '=', so it must be recognised before Decode, which would turn it into
    // an empty report.
    if (child.output == "skip") GTEST_SKIP() << "no permission to mount a tmpfs here";
    Report r = Decode(child.output);
    EXPECT_EQ(r["outcome"], "failed");
    EXPECT_EQ(r["problem"], "disk-full");
    EXPECT_EQ(r["health"], "disk-full");
    const int32_t kept = std::stoi(r["kept"]);
    EXPECT_GE(kept, kSavedCoins);  // every write that returned, none of the failed one
    EXPECT_EQ(r["afterFreeing"], std::to_string(kept + kReward));
}

}  // namespace
