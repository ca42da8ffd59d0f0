// Reads and writes of the SQLite store. Every write is one IMMEDIATE transaction: it takes the
// file's write lock first, so what it reads inside is what it changes, whatever other processes do.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/SqliteCommon.h"
#include "platform/store/SqliteStore.h"

namespace eng {

using namespace sqlite;

namespace {
// A key written again holds a sound value: a later bad one is worth a new report.
void Forget(std::set<std::string, std::less<>>& reported, std::string_view key) {
    if (auto it = reported.find(key); it != reported.end()) reported.erase(it);
}
}  // namespace

std::string SqliteStore::Prepare() {
    auto st = std::make_unique<Statements>();
    const std::string sane = kSaneValue;
    const std::string balance = "MIN(MAX(" + sane + ", 0), 2147483647)";
    // A key is looked up as TEXT and, for a row an older version wrote, as BLOB; TEXT wins (the
    // left part of a UNION ALL runs first, and LIMIT stops there: no sorting, two index probes).
    auto lookup = [](const char* column) {
        return std::string("SELECT ") + column + " FROM settings WHERE key = ?1 UNION ALL SELECT " + column +
               " FROM settings WHERE key = CAST(?1 AS BLOB) LIMIT 1";
    };
    const std::string sql[] = {
        lookup("value"),
        lookup("1"),
        std::string(
            "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ") +
            "excluded.value",
        // ?2 delta, ?3 lo, ?4 hi: the stored value is first brought within the bounds, then the sum.
        "INSERT INTO settings(key, value) VALUES(?1, MIN(MAX(MIN(MAX(0, ?3), ?4) + ?2, ?3), ?4)) "
        "ON CONFLICT(key) DO UPDATE SET value = MIN(MAX(MIN(MAX(" +
            sane + ", ?3), ?4) + ?2, ?3), ?4) RETURNING value",
        // Spends ?2 only where the balance covers it: a refused debit changes no row.
        "UPDATE settings SET value = " + balance + " - ?2 WHERE key = ?1 AND " + balance + " >= ?2",
    };
    sqlite3_stmt** slots[] = {&st->get, &st->has, &st->set, &st->add, &st->debit};
    for (size_t i = 0; i < std::size(slots); ++i) {
        const int rc =
            sqlite3_prepare_v3(db_, sql[i].c_str(), -1, SQLITE_PREPARE_PERSISTENT, slots[i], nullptr);
        if (rc != SQLITE_OK) return std::string("prepare: ") + sqlite3_errmsg(db_);
    }
    st_ = std::move(st);
    return {};
}

void SqliteStore::Close() {
    st_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteStore::Fail(int rc, const std::string& what) const {
    std::string why = sqlite3_errmsg(db_);
    if (const int e = sqlite3_system_errno(db_)) why += std::string(" (") + std::strerror(e) + ")";
    throw StoreError(file_.string() + ": " + what + " failed: " + why,
                     ProblemOf(rc, sqlite3_system_errno(db_)));
}

void SqliteStore::Check(int rc, int wanted, const std::string& what) const {
    if (rc == wanted) return;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw Busy{};
    Fail(rc, what);
}

void SqliteStore::Retrying(const std::function<void()>& attempt) const {
    using Clock = std::chrono::steady_clock;
    const int totalMs = options_.busyTimeoutMs + options_.longBusyTimeoutMs;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(totalMs);
    struct Restore {
        sqlite3* db;
        int ms;
        ~Restore() { sqlite3_busy_timeout(db, ms); }
    } restore{db_, options_.busyTimeoutMs};
    for (;;) {
        try {
            attempt();
            return;
        } catch (const Busy&) {
        }
        // Another copy of the game is in the middle of a write; give it the rest of the long wait.
        // SQLite answers busy at once, without waiting, where waiting could deadlock (two copies
        // each holding a read lock the other needs gone): then only letting go and trying again
        // gets through.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            throw StoreError(file_.string() + ": another process has held the file for more than " +
                                 (totalMs >= 1000 ? std::to_string(totalMs / 1000) + " s"
                                                  : std::to_string(totalMs) + " ms"),
                             StoreProblem::Busy);
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(kRetryPauseMs)));
        sqlite3_busy_timeout(db_, static_cast<int>(std::max<int64_t>(1, left.count())));
    }
}

void SqliteStore::Write(const std::string& what, const std::function<void()>& body) {
    try {
        Retrying([&] {
            Check(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK, what);
            try {
                body();
                if (options_.beforeCommit) options_.beforeCommit();
                Check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, what);
            } catch (...) {
                // A full disk or an I/O error may already have ended the transaction.
                if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        });
    } catch (const StoreError& e) {
        health_ = {e.problem(), e.what()};
        throw;
    }
    health_ = {};
    if (options_.afterCommit) options_.afterCommit();
}

int32_t SqliteStore::Read(std::string_view key) const {
    StatementUse use{st_->get};
    Check(BindKey(st_->get, 1, key), SQLITE_OK, "read of key '" + std::string(key) + "'");
    const int rc = sqlite3_step(st_->get);
    if (rc == SQLITE_DONE) return 0;
    Check(rc, SQLITE_ROW, "read of key '" + std::string(key) + "'");
    return ValueOf(st_->get, 0, [&](const std::string& stored, int32_t readAs) {
        if (reported_.insert(std::string(key)).second)
            Log::Warning("settings store: '", file_.string(), "': key '", key, "' holds ", stored,
                         "; read as ", readAs, " until it is next written");
    });
}

void SqliteStore::SetLockWaits(int busyTimeoutMs, int longBusyTimeoutMs) {
    options_.busyTimeoutMs = busyTimeoutMs;
    options_.longBusyTimeoutMs = longBusyTimeoutMs;
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

std::map<std::string, int32_t, std::less<>> SqliteStore::ReadAll() const {
    std::map<std::string, int32_t, std::less<>> values;
    Retrying([&] {
        values.clear();
        sqlite3_stmt* s = nullptr;
        // TEXT rows last, so they win over a row of the same key an older version wrote as BLOB.
        Check(sqlite3_prepare_v2(db_, "SELECT key, value FROM settings ORDER BY typeof(key) = 'text'", -1, &s,
                                 nullptr),
              SQLITE_OK, "reading every key");
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } finalize{s};
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const std::string key(KeyOf(s, 0));
            values[key] = ValueOf(s, 1, [&](const std::string& stored, int32_t readAs) {
                if (reported_.insert(key).second)
                    Log::Warning("settings store: '", file_.string(), "': key '", key, "' holds ", stored,
                                 "; read as ", readAs, " until it is next written");
            });
        }
        Check(rc, SQLITE_DONE, "reading every key");
    });
    return values;
}

int64_t SqliteStore::DataVersion() const {
    int64_t version = 0;
    Retrying([&] {
        sqlite3_stmt* s = nullptr;
        Check(sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &s, nullptr), SQLITE_OK, "data version");
        const int rc = sqlite3_step(s);
        version = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) Check(rc, SQLITE_ROW, "data version");
    });
    return version;
}

bool SqliteStore::HasKey(std::string_view key) const {
    bool found = false;
    Retrying([&] {
        StatementUse use{st_->has};
        Check(BindKey(st_->has, 1, key), SQLITE_OK, "lookup of key '" + std::string(key) + "'");
        const int rc = sqlite3_step(st_->has);
        if (rc != SQLITE_DONE) Check(rc, SQLITE_ROW, "lookup of key '" + std::string(key) + "'");
        found = rc == SQLITE_ROW;
    });
    return found;
}

int32_t SqliteStore::GetInt(std::string_view key) const {
    int32_t value = 0;
    Retrying([&] { value = Read(key); });
    return value;
}

void SqliteStore::Put(std::string_view key, int32_t value, const std::string& what) {
    StatementUse use{st_->set};
    Check(BindKey(st_->set, 1, key), SQLITE_OK, what);
    Check(sqlite3_bind_int64(st_->set, 2, value), SQLITE_OK, what);
    Check(sqlite3_step(st_->set), SQLITE_DONE, what);
}

int32_t SqliteStore::Sum(std::string_view key, int32_t delta, int32_t lo, int32_t hi,
                         const std::string& what) {
    sqlite3_stmt* s = st_->add;
    StatementUse use{s};
    Check(BindKey(s, 1, key), SQLITE_OK, what);
    Check(sqlite3_bind_int64(s, 2, delta), SQLITE_OK, what);
    Check(sqlite3_bind_int64(s, 3, lo), SQLITE_OK, what);
    Check(sqlite3_bind_int64(s, 4, hi), SQLITE_OK, what);
    Check(sqlite3_step(s), SQLITE_ROW, what);
    const auto value = static_cast<int32_t>(sqlite3_column_int64(s, 0));
    Check(sqlite3_step(s), SQLITE_DONE, what);
    return value;
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
    const std::string what = "write of key '" + std::string(key) + "'";
    Write(what, [&] { Put(key, value, what); });
    Forget(reported_, key);
}

int32_t SqliteStore::AddInt(std::string_view key, int32_t delta, int32_t lo, int32_t hi) {
    if (lo > hi) throw std::invalid_argument("settings store: lower bound above the upper bound");
    const std::string what = "change of key '" + std::string(key) + "'";
    int32_t value = 0;
    Write(what, [&] { value = Sum(key, delta, lo, hi, what); });
    Forget(reported_, key);
    return value;
}

PurchaseResult SqliteStore::Purchase(const PurchaseOrder& o) {
    if (!o.priceOf) PriceOf(o, 0);  // refused before the file is touched
    const std::string what = "purchase of '" + o.goodsKey + "'";
    PurchaseResult result = PurchaseResult::Bought;
    Write(what, [&] {
        result = PurchaseResult::Bought;
        // Read under the write lock this transaction holds: no other process spends the balance now.
        const int32_t goods = Read(o.goodsKey);
        if (goods >= o.goodsLimit) {
            result = PurchaseResult::AtLimit;
            return;
        }
        const int32_t price = PriceOf(o, goods);
        if (price > 0) {
            StatementUse use{st_->debit};
            Check(BindKey(st_->debit, 1, o.balanceKey), SQLITE_OK, what);
            Check(sqlite3_bind_int64(st_->debit, 2, price), SQLITE_OK, what);
            Check(sqlite3_step(st_->debit), SQLITE_DONE, what);
            if (sqlite3_changes(db_) != 1) {
                result = PurchaseResult::NotEnough;
                return;
            }
        }
        if (o.addToGoods) {
            Sum(o.goodsKey, o.goodsValue, kMin, kMax, what);
        } else {
            Put(o.goodsKey, o.goodsValue, what);
        }
    });
    if (result == PurchaseResult::Bought) {
        Forget(reported_, o.balanceKey);
        Forget(reported_, o.goodsKey);
    }
    return result;
}

RaiseResult SqliteStore::Raise(const RaiseOrder& o) {
    if (o.creditLo > o.creditHi)
        throw std::invalid_argument("settings store: lower bound above the upper bound");
    const std::string what = "raise of '" + o.markKey + "'";
    RaiseResult result;
    Write(what, [&] {
        // Read under the write lock: no other process raises the mark between this read and the commit.
        result = {.before = Read(o.markKey)};
        if (!Raises(o, result.before)) return;
        result.credited = CreditOf(o, result.before);
        Put(o.markKey, o.mark, what);
        if (result.credited > 0) Sum(o.creditKey, result.credited, o.creditLo, o.creditHi, what);
        result.raised = true;
    });
    if (result.raised) {
        Forget(reported_, o.markKey);
        Forget(reported_, o.creditKey);
    }
    return result;
}

}  // namespace eng
