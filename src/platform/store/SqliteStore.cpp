#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/store/BrowserStorage.h"
#include "platform/store/MemoryStore.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Resets a statement however the use of it ends, so a failed step never leaves it busy.
struct StatementUse {
    sqlite3_stmt* s;
    ~StatementUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Conditions that say the file itself is bad; renaming it aside cures them.
bool IsDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // a database, but not ours (foreign schema)
            return true;
        default:
            return false;
    }
}

// Creates the missing directories of `dir`, each owner-only. Existing ones are left as they are.
void MakeDirectories(const fs::path& dir) {
    fs::path built;
    for (const fs::path& part : dir) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) == 0) {
            ::chmod(built.c_str(), 0700);  // the umask may have taken bits we need
            continue;
        }
        const int err = errno;
        // Some systems answer EINVAL or EPERM for an existing folder such as "/" (the browser's
        // file system does); only a folder that is missing and cannot be made is an error.
        if (err != EEXIST && !fs::is_directory(built))
            throw StoreError(built.string() + ": cannot create the data directory: " + std::strerror(err));
    }
    if (!fs::is_directory(dir)) throw StoreError(dir.string() + ": the data directory is not a directory");
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

fs::path AsidePath(const fs::path& file) {
    std::string base = file.string() + ".broken-" + Timestamp();
    fs::path aside = base;
    for (int n = 2; fs::exists(fs::symlink_status(aside)); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

void RenameOrThrow(const fs::path& from, const fs::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw StoreError(from.string() + ": cannot be used and cannot be moved to " + to.string() + ": " +
                         std::strerror(errno));
}

// Keys go in as blobs: compared byte for byte, whatever bytes game data puts in them.
bool BindKey(sqlite3_stmt* s, std::string_view key) {
    // A null pointer would bind SQL NULL; the empty key is a key like any other.
    const char* bytes = key.data() ? key.data() : "";
    return sqlite3_bind_blob64(s, 1, bytes, key.size(), SQLITE_STATIC) == SQLITE_OK;
}

}  // namespace

SqliteStore::SqliteStore(const fs::path& directory) : file_(directory / kFileName) {
    MakeDirectories(directory);
    bool damaged = false;
    std::string why = TryOpen(damaged);
    if (why.empty()) return;
    Close();
    if (!damaged) throw StoreError(file_.string() + ": " + why);

    // Keep the old file (and its write-ahead log, which may hold its latest writes) for inspection;
    // a stale log left beside a fresh file would be replayed into it.
    fs::path aside = AsidePath(file_);
    RenameOrThrow(file_, aside);
    std::error_code ec;
    fs::path wal = file_.string() + "-wal";
    if (fs::exists(fs::symlink_status(wal)) && fs::file_size(wal, ec) > 0)
        RenameOrThrow(wal, aside.string() + "-wal");
    // What is left holds no data: an empty log, and the log's index (SQLite rebuilds it).
    fs::remove(wal, ec);
    fs::remove(file_.string() + "-shm", ec);
    std::string again = TryOpen(damaged);
    if (!again.empty()) {
        Close();
        throw StoreError(file_.string() + ": a fresh store cannot be started either: " + again);
    }
    Log::Error("settings store: '", file_.string(), "' could not be used (", why, "); moved it to '",
               aside.string(), "' and started a fresh store");
}

SqliteStore::~SqliteStore() {
    Close();
}

void SqliteStore::Close() {
    for (sqlite3_stmt** s : {&has_, &get_, &set_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::string SqliteStore::TryOpen(bool& damaged) {
    damaged = false;
    // Create the file ourselves so it is owner-only from the start; SQLite gives its log and
    // shared-memory files the same mode.
    int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        damaged = errno != EACCES && errno != EROFS && errno != ENOSPC;
        return std::string("cannot open the file: ") + std::strerror(errno);
    }
    ::fchmod(fd, 0600);
    ::close(fd);

    int rc = sqlite3_open_v2(file_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    auto failure = [&](int code, const char* step) {
        damaged = IsDamage(code);
        return std::string(step) + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    };
    if (rc != SQLITE_OK) return failure(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    // Until the file has passed its checks, closing must not fold the write-ahead log into it: a
    // damaged file goes aside exactly as it was found, its log beside it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another running copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(db_, 2000);

    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "integrity check");
    std::string verdict;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        if (!verdict.empty()) verdict += "; ";
        verdict += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return failure(rc, "integrity check");
    if (verdict != "ok") {
        damaged = true;
        return "integrity check: " + verdict;
    }

    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "journal mode");
    rc = sqlite3_step(mode);
    std::string journal = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : "";
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) return failure(rc, "journal mode");
    if (journal != "wal") return "journal mode: WAL refused (got " + journal + ")";

    const char* setup =
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS settings(key BLOB PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT "
        "ROWID;";
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "set-up");

    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&has_, "SELECT 1 FROM settings WHERE key = ?1"},
        {&get_, "SELECT value FROM settings WHERE key = ?1"},
        {&set_,
         "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
         "excluded.value"},
    };
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "prepare");
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

void SqliteStore::Fail(const char* what, std::string_view key) const {
    throw StoreError(file_.string() + ": " + what + " of key '" + std::string(key) +
                     "' failed: " + sqlite3_errmsg(db_));
}

bool SqliteStore::HasKey(std::string_view key) const {
    StatementUse use{has_};
    if (!BindKey(has_, key)) Fail("lookup", key);
    int rc = sqlite3_step(has_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("lookup", key);
    return rc == SQLITE_ROW;
}

int32_t SqliteStore::GetInt(std::string_view key) const {
    StatementUse use{get_};
    if (!BindKey(get_, key)) Fail("read", key);
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) Fail("read", key);
    return static_cast<int32_t>(sqlite3_column_int64(get_, 0));
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
    StatementUse use{set_};
    if (!BindKey(set_, key) || sqlite3_bind_int64(set_, 2, value) != SQLITE_OK) Fail("write", key);
    // Autocommit: the statement is its own transaction, committed (and synced) before step returns.
    if (sqlite3_step(set_) != SQLITE_DONE) Fail("write", key);
}

fs::path DefaultDataDirectory(const std::string& game) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg && xdg[0] == '/') return fs::path(xdg) / game;
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] == '/' ? home : "";
    if (homeDir.empty()) {
        passwd pw{};
        passwd* found = nullptr;
        char buf[4096];
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
            homeDir = found->pw_dir;
    }
    if (homeDir.empty()) throw StoreError("no data directory: neither XDG_DATA_HOME nor HOME is set");
    return fs::path(homeDir) / ".local" / "share" / game;
}

std::unique_ptr<SettingsStore> OpenSettingsStore(const fs::path& directory) {
    try {
        return SyncAfterWrites(std::make_unique<SqliteStore>(directory));
    } catch (const std::exception& e) {
        Log::Error("settings store: ", e.what(), "; progress will not be saved in this run");
        return std::make_unique<MemoryStore>();
    }
}

}  // namespace eng
