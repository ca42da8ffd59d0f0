#pragma once
// Shared by the SQLite store's sources: how SQLite's failures are classed, how keys are bound
// and how stored values are read. Internal to src/platform/store.
#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Text.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteStore.h"

namespace eng::sqlite {

// A stored value as the game may use it: whole numbers within 32 bits; anything else is the
// nearest of those (0 for text, blobs and fractions). Mirrors ValueOf below, for SQL.
inline constexpr const char* kSaneValue =
    "(CASE WHEN typeof(value) = 'integer' THEN MIN(MAX(value, -2147483648), 2147483647) ELSE 0 END)";

// Resets a statement however the use of it ends, so a failed step never leaves it busy.
struct StatementUse {
    sqlite3_stmt* s;
    ~StatementUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Only these say the file itself is bad; renaming it aside cures them.
inline bool IsDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return true;
        default:
            return false;
    }
}

inline StoreProblem ProblemOfErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return StoreProblem::ReadOnly;
        case ENOSPC:
        case EDQUOT:
            return StoreProblem::DiskFull;
        case EBUSY:
        case EAGAIN:
            return StoreProblem::Busy;
        default:
            return StoreProblem::Unusable;
    }
}

inline StoreProblem ProblemOf(int rc, int systemErrno) {
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return StoreProblem::ReadOnly;
        case SQLITE_FULL:
            return StoreProblem::DiskFull;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StoreProblem::Busy;
        case SQLITE_CANTOPEN:
            return ProblemOfErrno(systemErrno);
        case SQLITE_IOERR: {
            const StoreProblem p = ProblemOfErrno(systemErrno);
            return p == StoreProblem::Unusable ? StoreProblem::Failed : p;
        }
        default:
            return StoreProblem::Failed;
    }
}

// Keys are TEXT, byte for byte whatever game data puts in them (SQLite checks no encoding).
inline int BindKey(sqlite3_stmt* s, int index, std::string_view key) {
    // A null pointer would bind SQL NULL; the empty key is a key like any other.
    const char* bytes = key.data() ? key.data() : "";
    return sqlite3_bind_text64(s, index, bytes, key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

inline std::string_view KeyOf(sqlite3_stmt* s, int column) {
    const void* bytes = sqlite3_column_blob(s, column);  // text or blob alike, unconverted
    const int n = sqlite3_column_bytes(s, column);
    return bytes ? std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(n)) : "";
}

// The value in `column` as the game may use it; `bad` hears what was stored when it was not a
// 32-bit whole number, with the value it reads as.
inline int32_t ValueOf(sqlite3_stmt* s, int column,
                       const std::function<void(const std::string& stored, int32_t readAs)>& bad) {
    if (sqlite3_column_type(s, column) == SQLITE_INTEGER) {
        const int64_t v = sqlite3_column_int64(s, column);
        if (v >= SettingsStore::kMin && v <= SettingsStore::kMax) return static_cast<int32_t>(v);
        const int32_t limit = v < 0 ? SettingsStore::kMin : SettingsStore::kMax;
        bad(std::to_string(v) + ", beyond the 32-bit range", limit);
        return limit;
    }
    if (sqlite3_column_type(s, column) == SQLITE_BLOB) {
        bad("a blob of " + std::to_string(sqlite3_column_bytes(s, column)) + " bytes, not a whole number", 0);
        return 0;
    }
    const unsigned char* text = sqlite3_column_text(s, column);
    const std::string shown = Abridged(text ? reinterpret_cast<const char*>(text) : "NULL", 40);
    bad(std::string(1, '\'').append(shown).append("', not a whole number"), 0);
    return 0;
}

}  // namespace eng::sqlite

namespace eng {

struct SqliteStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* add = nullptr;
    sqlite3_stmt* debit = nullptr;
    ~Statements() {
        for (sqlite3_stmt* s : {get, has, set, add, debit}) sqlite3_finalize(s);
    }
};

}  // namespace eng
