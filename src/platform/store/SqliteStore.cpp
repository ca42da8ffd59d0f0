// Opening the SQLite store: what stands at the path, which failures mean a damaged file, the
// one-time conversion of BLOB keys, and the read-only copy the apps fall back to.
#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/BrowserStorage.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/QueuedStore.h"
#include "platform/store/SqliteCommon.h"

namespace eng {

namespace fs = std::filesystem;
using namespace sqlite;

namespace {

// Creates the missing directories of `dir`, each owner-only. Existing ones are left as they are
// (a symbolic link to a directory counts as one).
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
        std::error_code ec;
        if (err != EEXIST && !fs::is_directory(built, ec))
            throw StoreError(built.string() + ": cannot create the data directory: " + std::strerror(err),
                             StoreProblem::Unusable);
    }
    // stat, not fs::is_directory: a folder we may not enter must be an error that says so, not an
    // exception from the file system library.
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        throw StoreError(dir.string() + ": cannot use the data directory: " + std::strerror(errno),
                         StoreProblem::Unusable);
    if (!S_ISDIR(st.st_mode))
        throw StoreError(dir.string() + ": the data directory is not a directory", StoreProblem::Unusable);
    // Without search permission nothing in it can be looked at, a save there included: said as
    // such, not as a file that cannot be created.
    if (::access(dir.c_str(), X_OK) != 0) {
        const int err = errno;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
        throw StoreError(dir.string() + ": the data directory cannot be entered: " + std::strerror(err) +
                             " (its permissions are " + mode + ")",
                         StoreProblem::Unusable);
    }
}

bool Exists(const fs::path& p) {
    std::error_code ec;  // a path we may not look at counts as absent; opening it then says why
    return fs::exists(p, ec);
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
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

void RenameOrThrow(const fs::path& from, const fs::path& to, const std::string& why) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw StoreError(from.string() + ": is damaged (" + why + ") and cannot be moved to " + to.string() +
                             ": " + std::strerror(errno),
                         StoreProblem::Unusable);
}

// What stands at the file's path, when it is something SQLite must not be handed: empty when it is
// a regular file (or a link to one) or nothing yet.
std::string CheckPath(const fs::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(file, ec);
        if (::stat(file.c_str(), &st) != 0)
            return "is a symbolic link to '" + target.string() + "', which cannot be reached (" +
                   std::strerror(errno) + "); remove the link or restore its target";
    }
    if (S_ISDIR(st.st_mode)) return "is a directory, not a save file";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    return {};
}

// Why a save can be read but not written, in the player's terms; empty when no reason is found.
std::string ReadOnlyCause(const fs::path& file) {
    const fs::path dir = file.parent_path();
    struct statvfs fsInfo {};
    if (::statvfs(dir.c_str(), &fsInfo) == 0 && (fsInfo.f_flag & ST_RDONLY))
        return "; the file system is mounted read-only";
    if (::access(dir.c_str(), W_OK) != 0) return "; the folder '" + dir.string() + "' cannot be written";
    if (::access(file.c_str(), W_OK) != 0) return "; the file cannot be written";
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path part = file.string() + suffix;
        if (::access(part.c_str(), F_OK) == 0 && ::access(part.c_str(), R_OK | W_OK) != 0)
            return "; '" + part.filename().string() + "' cannot be opened (left by another user?)";
    }
    return {};
}

// `file` as the path of an SQLite URI.
std::string UriPath(const fs::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Message(sqlite3* db, int rc) {
    std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int e = db ? sqlite3_system_errno(db) : 0;
    if (e != 0 && (rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB)
        m += std::string(" (") + std::strerror(e) + ")";
    return m;
}

// Reads one statement's single text column per row.
bool Rows(sqlite3* db, const char* sql, std::vector<std::string>& out, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

// Every row of the blob tables (SqliteStoreBlobs.cpp), by table and key. Tables whose names or
// values the store would not have written are someone else's and are left out.
int ReadBlobTables(sqlite3* db, std::map<std::pair<std::string, std::string>, std::string>& out) {
    std::vector<std::string> tables;
    int rc = SQLITE_OK;
    if (!Rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'settings'", tables, rc))
        return rc;
    for (const std::string& table : tables) {
        try {
            SettingsStore::CheckBlob(table);
        } catch (const std::invalid_argument&) {
            continue;
        }
        sqlite3_stmt* s = nullptr;
        const std::string sql = "SELECT key, value FROM \"" + table + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            continue;  // not laid out as a blob table
        }
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const void* bytes = sqlite3_column_blob(s, 1);
            const size_t n = static_cast<size_t>(sqlite3_column_bytes(s, 1));
            if (n > SettingsStore::kMaxBlobBytes) continue;
            out[{table, std::string(KeyOf(s, 0))}] =
                std::string(bytes ? static_cast<const char*>(bytes) : "", n);
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_OK;
}

}  // namespace

SqliteStore::SqliteStore(const fs::path& directory, SqliteStoreOptions options)
    : file_(directory / kFileName), options_(std::move(options)) {
    MakeDirectories(directory);
    bool damaged = false;
    StoreProblem problem = StoreProblem::None;
    std::string why = TryOpen(damaged, problem);
    if (why.empty()) return;
    Close();
    if (!damaged) {
        if (problem == StoreProblem::ReadOnly) why += ReadOnlyCause(file_);
        throw StoreError(file_.string() + ": " + why, problem);
    }

    // Keep the old file (and its write-ahead log, which may hold its latest writes) for inspection;
    // a stale log left beside a fresh file would be replayed into it.
    fs::path aside = AsidePath(file_);
    RenameOrThrow(file_, aside, why);
    std::error_code ec;
    fs::path wal = file_.string() + "-wal";
    if (fs::exists(fs::symlink_status(wal)) && fs::file_size(wal, ec) > 0)
        RenameOrThrow(wal, aside.string() + "-wal", why);
    // What is left holds no data: an empty log, and the log's index (SQLite rebuilds it).
    fs::remove(wal, ec);
    fs::remove(file_.string() + "-shm", ec);
    std::string again = TryOpen(damaged, problem);
    if (!again.empty()) {
        Close();
        throw StoreError(file_.string() + ": a fresh store cannot be started either: " + again, problem);
    }
    Log::Error("settings store: '", file_.string(), "' could not be used (", why, "); moved it to '",
               aside.string(), "' and started a fresh store");
}

SqliteStore::~SqliteStore() {
    Close();
}

std::string SqliteStore::TryOpen(bool& damaged, StoreProblem& problem) {
    damaged = false;
    problem = StoreProblem::Unusable;
    if (std::string odd = CheckPath(file_); !odd.empty()) return odd;
    const bool existed = Exists(file_);
    // Create the file ourselves so it is owner-only from the start; SQLite gives its log and
    // shared-memory files the same mode.
    int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int e = errno;
        problem = ProblemOfErrno(e);
        // Nothing to read: a folder that cannot take a new file is as good as none.
        if (!existed && problem == StoreProblem::ReadOnly) problem = StoreProblem::Unusable;
        return std::string(existed ? "cannot open the file: " : "cannot create the file: ") +
               std::strerror(e);
    }
    ::fchmod(fd, 0600);
    ::close(fd);

    // Symbolic links on the way (a linked home or data folder) are followed.
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto failure = [&](int code, const char* step) {
        damaged = IsDamage(code);
        problem = ProblemOf(code, db_ ? sqlite3_system_errno(db_) : 0);
        return std::string(step) + ": " + Message(db_, code);
    };
    if (rc != SQLITE_OK) return failure(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    // Until the file has passed its checks, closing must not fold the write-ahead log into it: a
    // damaged file goes aside exactly as it was found, its log beside it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        problem = StoreProblem::ReadOnly;
        return "the file cannot be written";
    }

    std::vector<std::string> verdict;
    if (!Rows(db_, "PRAGMA integrity_check", verdict, rc)) return failure(rc, "integrity check");
    if (verdict.size() != 1 || verdict[0] != "ok") {
        damaged = true;
        std::string joined;
        for (const std::string& v : verdict) joined += (joined.empty() ? "" : "; ") + v;
        return "integrity check: " + joined;
    }
    // Store errors name the file; the caller names it once more.
    auto refused = [&](const StoreError& e) {
        problem = e.problem();
        const std::string prefix = file_.string() + ": ";
        const std::string what = e.what();
        return what.starts_with(prefix) ? what.substr(prefix.size()) : what;
    };
    // The layout is checked before anything is written: a file of another program stays as found.
    Layout layout = Layout::Ours;
    int version = kStoreVersion;
    std::string journal;
    try {
        Retrying([&] {
            version = UserVersion();
            if (version <= kStoreVersion) layout = CheckLayout();
        });
        if (version > kStoreVersion) throw NewerVersion(version);
        // Leaving a rollback journal needs every other copy off the file for a moment.
        Retrying([&] {
            std::vector<std::string> mode;
            int jrc = SQLITE_OK;
            if (!Rows(db_, "PRAGMA journal_mode=WAL", mode, jrc)) Check(jrc, SQLITE_DONE, "journal mode");
            journal = mode.empty() ? std::string() : mode[0];
        });
    } catch (const StoreError& e) {
        return refused(e);
    }
    if (journal != "wal") return "journal mode: WAL refused (got " + journal + ")";
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "set-up");
    if (options_.maxPageCount > 0) {
        const std::string limit = "PRAGMA max_page_count=" + std::to_string(options_.maxPageCount);
        sqlite3_exec(db_, limit.c_str(), nullptr, nullptr, nullptr);
    }
    try {
        if (version < kStoreVersion || layout != Layout::Ours) Migrate();
    } catch (const StoreError& e) {
        return refused(e);
    }
    if (std::string prepared = Prepare(); !prepared.empty()) return prepared;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

SqliteStore::Layout SqliteStore::CheckLayout() const {
    std::vector<std::string> columns;
    int rc = 0;
    if (!Rows(db_, "SELECT name || ' ' || upper(type) FROM pragma_table_info('settings')", columns, rc))
        Check(rc, SQLITE_DONE, "reading the table layout");
    if (columns.empty()) return Layout::None;
    if (columns.size() != 2 || !columns[0].starts_with("key ") || !columns[1].starts_with("value ")) {
        std::string list;
        for (const std::string& c : columns) list += (list.empty() ? "" : ", ") + c;
        throw StoreError("table settings has the columns " + list +
                             ", not key and value: it belongs to another program, so it was left as it is",
                         StoreProblem::Unusable);
    }
    std::vector<std::string> stray;
    if (!Rows(db_, "SELECT 1 FROM settings WHERE typeof(key) <> 'text' LIMIT 1", stray, rc))
        Check(rc, SQLITE_DONE, "reading the keys");
    return columns[0] == "key TEXT" && stray.empty() ? Layout::Ours : Layout::BlobKeys;
}

int SqliteStore::UserVersion() const {
    std::vector<std::string> rows;
    int rc = 0;
    if (!Rows(db_, "PRAGMA user_version", rows, rc)) Check(rc, SQLITE_DONE, "reading the layout version");
    return rows.empty() ? 0 : std::atoi(rows[0].c_str());
}

StoreError SqliteStore::NewerVersion(int version) {
    return StoreError(
        "the save has layout version " + std::to_string(version) + ", newer than the " +
            std::to_string(kStoreVersion) +
            " this version of the game knows: a later version wrote it, so it was left as it is",
        StoreProblem::Unusable);
}

void SqliteStore::Migrate() {
    bool converted = false;
    Write("setting up the table", [&] {
        // Looked at again under the write lock: another copy starting on the same save may have
        // made the table, or converted it, since the first look.
        const int version = UserVersion();
        if (version > kStoreVersion) throw NewerVersion(version);
        Layout layout = CheckLayout();
        if (version < 1) {
            // Version 0: no table yet, or a save of the versions that kept no layout version.
            if (layout == Layout::None)
                Check(sqlite3_exec(
                          db_,
                          "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                          "WITHOUT ROWID",
                          nullptr, nullptr, nullptr),
                      SQLITE_OK, "creating the table");
            if (layout == Layout::BlobKeys) {
                ConvertKeysToText();
                converted = true;
                layout = Layout::Ours;
            }
            Check(sqlite3_exec(db_, "PRAGMA user_version=1", nullptr, nullptr, nullptr), SQLITE_OK,
                  "setting the layout version");
        }
        // At any version: a copy of an older version still running beside this one may have
        // written BLOB keys again since.
        if (layout == Layout::BlobKeys) {
            ConvertKeysToText();
            converted = true;
        }
    });
    if (converted) Log::Info("settings store: '", file_.string(), "': keys converted to text");
}

void SqliteStore::ConvertKeysToText() {
    // Saves of earlier versions keep BLOB keys, which other tools cannot look up by name. Inside
    // the caller's transaction: a kill midway leaves the old table whole. A key present both ways
    // keeps its TEXT row.
    Check(sqlite3_exec(db_,
                       "CREATE TABLE settings_text(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                       "WITHOUT ROWID;"
                       "INSERT OR IGNORE INTO settings_text(key, value) SELECT CAST(key AS TEXT), value "
                       "FROM settings ORDER BY typeof(key) = 'text' DESC;"
                       "DROP TABLE settings;"
                       "ALTER TABLE settings_text RENAME TO settings",
                       nullptr, nullptr, nullptr),
          SQLITE_OK, "converting the keys to text");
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
    if (homeDir.empty())
        throw StoreError("no data directory: neither XDG_DATA_HOME nor HOME is set", StoreProblem::Unusable);
    return fs::path(homeDir) / ".local" / "share" / game;
}

std::unique_ptr<SettingsStore> ReadSettingsSnapshot(const fs::path& file, StoreHealth health) {
    std::string why = "there is no file";
    // First as any reader would; then ignoring the -wal and -shm files, for when those cannot be
    // opened (another user's): the main file alone holds every write up to its last checkpoint.
    for (const char* mode : {"mode=ro", "immutable=1"}) {
        if (!Exists(file)) break;
        sqlite3* db = nullptr;
        const std::string uri = "file:" + UriPath(file) + "?" + mode;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::map<std::string, int32_t> values;
        sqlite3_stmt* s = nullptr;
        if (rc == SQLITE_OK) {
            // TEXT rows last, so they win over a BLOB row of the same key.
            rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings ORDER BY typeof(key) = 'text'", -1,
                                    &s, nullptr);
        }
        if (rc == SQLITE_OK) {
            std::set<std::string> reported;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const std::string key(KeyOf(s, 0));
                values[key] = ValueOf(s, 1, [&](const std::string& stored, int32_t readAs) {
                    if (reported.insert(key).second)
                        Log::Warning("settings store: '", file.string(), "': key '", key, "' holds ", stored,
                                     "; read as ", readAs);
                });
            }
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) why = Message(db, rc);
        sqlite3_finalize(s);
        std::map<std::pair<std::string, std::string>, std::string> blobs;
        if (rc == SQLITE_OK && (rc = ReadBlobTables(db, blobs)) != SQLITE_OK) why = Message(db, rc);
        sqlite3_close(db);
        if (rc == SQLITE_OK) {
            auto store = std::make_unique<MemoryStore>(std::move(health));
            for (const auto& [key, value] : values) store->SetInt(key, value);
            for (const auto& [where, bytes] : blobs) store->SetBlob(where.first, where.second, bytes);
            return store;
        }
        if (IsDamage(rc)) break;
    }
    throw StoreError(file.string() + ": cannot be read: " + why, StoreProblem::Unusable);
}

std::unique_ptr<SettingsStore> OpenSettingsStore(const fs::path& directory) {
    if (PersistentDirectoryHeldElsewhere()) {
        // Another tab of the game writes this save: show it here, keep nothing, so that no value
        // is counted twice or overwritten by this tab's older copy.
        StoreHealth held = PersistentDirectoryHealth();
        try {
            return ReadSettingsSnapshot(directory / SqliteStore::kFileName, held);
        } catch (const StoreError&) {
            return std::make_unique<MemoryStore>(held);  // nothing saved yet
        }
    }
    try {
        SqliteStoreOptions options;
        // In the browser every committed write is copied to the page's storage; on disk it is there.
        options.afterCommit = SyncPersistentDirectory;
        auto file = std::make_unique<SqliteStore>(directory, options);
#ifdef __EMSCRIPTEN__
        // The page has no threads to spare, and no other process locks its file in memory.
        return WithPersistentHealth(std::move(file));
#else
        // Another copy of the game may hold the file for seconds: the frame must not wait for it, so
        // the queue does the waiting, in short tries of twice this. Opening waited as long as it needed.
        constexpr int kQueuedLockWaitMs = 200;
        file->SetLockWaits(kQueuedLockWaitMs, kQueuedLockWaitMs);
        return std::make_unique<QueuedStore>(std::move(file));
#endif
    } catch (const StoreError& e) {
        if (e.problem() != StoreProblem::ReadOnly && e.problem() != StoreProblem::DiskFull) throw;
        std::unique_ptr<SettingsStore> copy;
        try {
            copy = ReadSettingsSnapshot(directory / SqliteStore::kFileName, {e.problem(), e.what()});
        } catch (const StoreError& r) {
            throw StoreError(std::string(e.what()) + "; reading it alone failed too: " + r.what(),
                             StoreProblem::Unusable);
        }
        Log::Warning("settings store: ", e.what(), "; progress is shown but will not be saved in this run");
        return copy;
    }
}

}  // namespace eng
