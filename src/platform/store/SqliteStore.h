#pragma once
// The settings store in an SQLite file. Every write is its own transaction in WAL mode with
// synchronous=FULL, so a write that has returned survives the process being killed (and a power
// cut). Keys are TEXT; saves of older versions, whose keys were BLOBs, are converted once.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

struct SqliteStoreOptions {
    // How long a write waits for another process's lock, then once more for longer before failing.
    int busyTimeoutMs = 2000;
    int longBusyTimeoutMs = 10000;
    // Tests: the file may not grow past this many pages, as on a full disk (0: no limit).
    int64_t maxPageCount = 0;
    // Runs inside every write transaction just before it commits (tests stop or hold it there).
    std::function<void()> beforeCommit;
    // Runs after every committed write: a host whose files live in memory syncs them here.
    std::function<void()> afterCommit;
};

class SqliteStore final : public SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";

    // Opens (or creates) `directory`/settings.db for reading and writing; missing directories are
    // created owner-only. A file that SQLite finds corrupt, or that is not a database, is renamed
    // aside with a timestamp, with one error log line naming both files, and a fresh store is
    // started. Anything else leaves the file alone and throws StoreError: ReadOnly when it can be
    // read but not written (permissions, a read-only disk, another user's -wal / -shm files),
    // DiskFull, Busy, or Unusable (no file handles, not a regular file, a foreign table).
    explicit SqliteStore(const std::filesystem::path& directory, SqliteStoreOptions options = {});
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool HasKey(std::string_view key) const override;
    // A stored value that is not a whole number reads 0, one beyond the 32-bit range reads the
    // nearer limit; either is logged once and left in the file until the key is next written.
    int32_t GetInt(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;
    int32_t AddInt(std::string_view key, int32_t delta, int32_t lo = kMin, int32_t hi = kMax) override;
    PurchaseResult Purchase(const PurchaseOrder& order) override;
    RaiseResult Raise(const RaiseOrder& order) override;
    StoreHealth health() const override { return health_; }
    // Each table is made by its first write.
    std::optional<std::string> GetBlob(std::string_view table, std::string_view key) const override;
    void SetBlob(std::string_view table, std::string_view key, std::string_view bytes) override;
    void RemoveBlob(std::string_view table, std::string_view key) override;

    const std::filesystem::path& file() const { return file_; }

    // How long a write waits for another process's lock from now on (see SqliteStoreOptions).
    void SetLockWaits(int busyTimeoutMs, int longBusyTimeoutMs);
    // Every key and its value as GetInt reads it (a bad value logged once, as there).
    std::map<std::string, int32_t, std::less<>> ReadAll() const;
    // Changes whenever another connection (another process) has committed to the file since the
    // last call; this store's own writes leave it as it is.
    int64_t DataVersion() const;

private:
    struct Statements;
    struct Busy {};  // another process holds the lock: the caller may wait longer

    // Empty when the file is open and ready, else why not; `damaged` when renaming it aside
    // would cure it, `problem` otherwise.
    std::string TryOpen(bool& damaged, StoreProblem& problem);
    // The file's layout by PRAGMA user_version: 0 before the table exists, or from the versions
    // that kept no version (and BLOB keys); 1 the text-keyed table of today. Migrations run from
    // the file's version up; a file of a later version than this is left as it is.
    static constexpr int kStoreVersion = 1;
    int UserVersion() const;
    static StoreError NewerVersion(int version);
    enum class Layout { None, Ours, BlobKeys };
    // Throws Busy while another process holds the file, StoreError for a foreign table.
    Layout CheckLayout() const;
    // Brings the file up to kStoreVersion under the write lock, and converts stray BLOB keys.
    void Migrate();
    void ConvertKeysToText();
    std::string Prepare();
    void Close();
    [[noreturn]] void Fail(int rc, const std::string& what) const;
    // Throws Busy for a lock held elsewhere, StoreError for anything else but `wanted`.
    void Check(int rc, int wanted, const std::string& what) const;
    // Runs `attempt`, again while it meets another process's lock, until the two waits of the
    // options have passed; then throws StoreError (Busy).
    void Retrying(const std::function<void()>& attempt) const;
    static constexpr int kRetryPauseMs = 20;
    // `body` inside BEGIN IMMEDIATE ... COMMIT, retried as above; keeps health() up to date.
    void Write(const std::string& what, const std::function<void()>& body);
    // The stored value of `key` (0 when absent), read inside the caller's transaction if any.
    int32_t Read(std::string_view key) const;
    // Inside the caller's transaction: key = value; key += delta within lo..hi, returning the sum.
    void Put(std::string_view key, int32_t value, const std::string& what);
    int32_t Sum(std::string_view key, int32_t delta, int32_t lo, int32_t hi, const std::string& what);
    bool HasTable(std::string_view table) const;

    std::filesystem::path file_;
    SqliteStoreOptions options_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
    mutable StoreHealth health_;
    mutable std::set<std::string, std::less<>> reported_;  // keys whose bad values were logged
};

// $XDG_DATA_HOME/<game>, else ~/.local/share/<game>.
std::filesystem::path DefaultDataDirectory(const std::string& game);

// The store the apps use: SQLite in `directory`; when the save can be read but not written, a
// copy of it in memory whose health says ReadOnly or DiskFull (with one warning line in the log).
// Throws StoreError naming the file and the cause when neither works.
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::filesystem::path& directory);

// Every key and value of a save, read without writing anything (also from BLOB keys of older
// versions). Throws StoreError when the file cannot be read.
std::unique_ptr<SettingsStore> ReadSettingsSnapshot(const std::filesystem::path& file, StoreHealth health);

}  // namespace eng
