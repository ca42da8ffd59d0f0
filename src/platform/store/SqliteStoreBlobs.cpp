// Blob tables of the SQLite store. They are written once in a while (a record at the end of a
// run), so their statements are prepared per call rather than kept.
#include "platform/store/SqliteCommon.h"
#include "platform/store/SqliteStore.h"

namespace eng {

using namespace sqlite;

namespace {

// Finalizes however the use ends.
struct OwnedStatement {
    // Stays null when a prepare fails, and sqlite3_finalize does nothing on null, so every early
    // way out of the scope is covered.
    sqlite3_stmt* s = nullptr;
    ~OwnedStatement() { sqlite3_finalize(s); }
};

// The table name has passed CheckBlob: letters, digits and '_' only, so quoting cannot be escaped.
std::string Quoted(std::string_view table) {
    // SQL cannot bind a table name as a parameter, so it has to go into the statement text: runs
    // becomes "runs" with its quotes.
    std::string out;
    out.reserve(table.size() + 2);
    out.push_back('"');
    out.append(table);
    out.push_back('"');
    return out;
}

std::string BlobWhat(const char* verb, std::string_view table, std::string_view key) {
    return std::string(verb) + " of '" + std::string(key) + "' in table " + std::string(table);
}

}  // namespace

// Asks the schema table, which holds one row per table. GetBlob and RemoveBlob call it first
// because preparing a statement on a missing table is an error in SQLite.
bool SqliteStore::HasTable(std::string_view table) const {
    OwnedStatement q;
    const std::string what = "lookup of table " + std::string(table);
    Check(sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &q.s,
                             nullptr),
          SQLITE_OK, what);
    Check(BindKey(q.s, 1, table), SQLITE_OK, what);
    const int rc = sqlite3_step(q.s);
    // SQLITE_DONE is a valid answer here, no such table; any other code but SQLITE_ROW is a
    // failure.
    if (rc != SQLITE_DONE) Check(rc, SQLITE_ROW, what);
    return rc == SQLITE_ROW;
}

std::optional<std::string> SqliteStore::GetBlob(std::string_view table, std::string_view key) const {
    CheckBlob(table);
    std::optional<std::string> value;
    const std::string what = BlobWhat("read", table, key);
    Retrying([&] {
        // Each run of this body starts from nothing, so a value read by an earlier run cannot
        // survive into one that finds no row.
        value.reset();
        if (!HasTable(table)) return;
        OwnedStatement q;
        const std::string sql = "SELECT value FROM " + Quoted(table) + " WHERE key = ?1";
        Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &q.s, nullptr), SQLITE_OK, what);
        Check(BindKey(q.s, 1, key), SQLITE_OK, what);
        const int rc = sqlite3_step(q.s);
        // No such key: the result stays nullopt, which callers can tell from a stored empty value,
        // returned as an empty string.
        if (rc == SQLITE_DONE) return;
        Check(rc, SQLITE_ROW, what);
        // The pointer belongs to the statement and dies with it, so the bytes are copied into
        // value before q goes out of scope.
        const void* bytes = sqlite3_column_blob(q.s, 0);
        const int n = sqlite3_column_bytes(q.s, 0);
        // SQLite gives a null pointer for a zero-length blob, hence the "" fallback. The explicit
        // length keeps zero bytes inside the value.
        value.emplace(bytes ? static_cast<const char*>(bytes) : "", static_cast<size_t>(n));
    });
    return value;
}

void SqliteStore::SetBlob(std::string_view table, std::string_view key, std::string_view bytes) {
    CheckBlob(table, bytes);
    const std::string what = BlobWhat("write", table, key);
    Write(what, [&] {
        const std::string create = "CREATE TABLE IF NOT EXISTS " + Quoted(table) +
                                   "(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";
        // Must come before the prepare below, which resolves the table name and would fail on the
        // first write to a new table.
        Check(sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK, what);
        OwnedStatement q;
        const std::string sql =
            "INSERT INTO " + Quoted(table) +
            "(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
        Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &q.s, nullptr), SQLITE_OK, what);
        Check(BindKey(q.s, 1, key), SQLITE_OK, what);
        // A zero-length blob, not NULL, for an empty value.
        const char* data = bytes.data() ? bytes.data() : "";
        // SQLITE_STATIC makes no copy: the caller's bytes must stay put until q is finalized at
        // the end of this body. A null pointer would bind NULL, which the NOT NULL column refuses.
        Check(sqlite3_bind_blob64(q.s, 2, data, bytes.size(), SQLITE_STATIC), SQLITE_OK, what);
        Check(sqlite3_step(q.s), SQLITE_DONE, what);
    });
}

void SqliteStore::RemoveBlob(std::string_view table, std::string_view key) {
    CheckBlob(table);
    const std::string what = BlobWhat("removal", table, key);
    Write(what, [&] {
        if (!HasTable(table)) return;
        OwnedStatement q;
        const std::string sql = "DELETE FROM " + Quoted(table) + " WHERE key = ?1";
        Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &q.s, nullptr), SQLITE_OK, what);
        Check(BindKey(q.s, 1, key), SQLITE_OK, what);
        // A DELETE that matches no row also ends in SQLITE_DONE, so removing an absent key
        // succeeds, as it does for an absent table.
        Check(sqlite3_step(q.s), SQLITE_DONE, what);
    });
}

}  // namespace eng
