// The store the game opens on a save folder never makes its caller wait for the file: another copy
// of the game holding the save delays the writes, not the frame, and what the file finally holds
// (its coins, its purchases, the other copy's writes) is what the game then shows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/QueuedStore.h"
#include "platform/store/SqliteStore.h"

using namespace eng;
using namespace std::chrono_literals;

namespace {

// Another copy of the game: its own connection to the save, holding the write lock while told to.
struct OtherCopy {
    sqlite3* db = nullptr;
    explicit OtherCopy(const TempDir& dir) {
        EXPECT_EQ(sqlite3_open((dir.path / SqliteStore::kFileName).c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
    }
    ~OtherCopy() { sqlite3_close(db); }
    void Exec(const char* sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    void Hold() { Exec("BEGIN IMMEDIATE"); }
    void Release() { Exec("COMMIT"); }
};

// Waits (for the queue's thread) until `done`, at most a few seconds.
bool Eventually(const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

std::unique_ptr<QueuedStore> Open(const TempDir& dir, QueuedStoreOptions options = {}) {
    auto file = std::make_unique<SqliteStore>(dir.path);
    file->SetLockWaits(20, 20);
    options.retryFirst = options.retryMost = 20ms;
    options.watchEvery = 20ms;
    return std::make_unique<QueuedStore>(std::move(file), options);
}

TEST(QueuedStore, TheGamesStoreAnswersAtOnceWhileAnotherCopyHoldsTheSave) {
    TempDir dir;
    { SqliteStore(dir.path).SetInt("TotalCoins", 5000); }
    std::unique_ptr<SettingsStore> store = OpenSettingsStore(dir.path);
    OtherCopy other(dir);
    other.Hold();
    // Each call returns with the lock still held: none of them waited for the file.
    store->SetInt("MusicOn", 0);
    EXPECT_EQ(store->AddInt("TotalCoins", 2000, 0, SettingsStore::kMax), 7000);
    PurchaseOrder upgrade{"TotalCoins", 0, "PlayerSpeedUpgrade0", true, 1, 3};
    upgrade.priceOf = [](int32_t level) { return (level + 1) * 1000; };
    EXPECT_EQ(store->Purchase(upgrade), PurchaseResult::Bought);
    EXPECT_EQ(store->GetInt("TotalCoins"), 6000);
    EXPECT_EQ(store->GetInt("PlayerSpeedUpgrade0"), 1);
    EXPECT_TRUE(store->HasKey("MusicOn"));
    ASSERT_TRUE(Eventually([&] { return store->health().problem == StoreProblem::Busy; }));
    EXPECT_EQ(store->health().pendingWrites, 3);
    other.Release();
    ASSERT_TRUE(Eventually([&] { return store->health().pendingWrites == 0; }));
    EXPECT_EQ(store->health().problem, StoreProblem::None);
    store.reset();
    SqliteStore file(dir.path);
    EXPECT_EQ(file.GetInt("MusicOn"), 0);
    EXPECT_EQ(file.GetInt("TotalCoins"), 6000);
    EXPECT_EQ(file.GetInt("PlayerSpeedUpgrade0"), 1);
}

TEST(QueuedStore, WhatTheFileHoldsAfterAWriteIsWhatItShows) {
    enum class Meanwhile { Adds, SpendsTheCoins, BuysTheLevel };
    struct Case {
        const char* what;
        Meanwhile other;
        int32_t coins, level;  // as the game shows them once its writes are in
        bool bought;
    } cases[] = {
        // 1000, its 500, this copy's 500, less level 1's 1000.
        {"the other copy adds coins: both additions count", Meanwhile::Adds, 1000, 1, true},
        // It left 0; this copy's 500 does not buy level 1.
        {"it spends them first: the purchase is undone", Meanwhile::SpendsTheCoins, 500, 0, false},
        // 4000 less its 1000 for level 1, this copy's 500, less level 2's 2000.
        {"it buys the level first: this one pays the next level's price", Meanwhile::BuysTheLevel, 1500, 2,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            SqliteStore file(dir.path);
            file.SetInt("TotalCoins", 1000);
            file.SetInt("Level", 0);
        }
        std::unique_ptr<QueuedStore> store = Open(dir);
        if (c.other == Meanwhile::BuysTheLevel) {
            SqliteStore(dir.path).SetInt("TotalCoins", 4000);
            ASSERT_TRUE(Eventually([&] { return store->GetInt("TotalCoins") == 4000; }));
        }
        OtherCopy other(dir);
        other.Hold();
        const uint64_t revision = store->revision();
        store->AddInt("TotalCoins", 500, 0, SettingsStore::kMax);
        PurchaseOrder order{"TotalCoins", 0, "Level", true, 1, 3};
        order.priceOf = [](int32_t level) { return (level + 1) * 1000; };
        ScopedLogCapture log;
        ASSERT_EQ(store->Purchase(order), PurchaseResult::Bought);  // by what it knows now
        switch (c.other) {
            case Meanwhile::Adds:
                other.Exec("UPDATE settings SET value = value + 500 WHERE key = 'TotalCoins'");
                break;
            case Meanwhile::SpendsTheCoins:
                other.Exec("UPDATE settings SET value = 0 WHERE key = 'TotalCoins'");
                break;
            case Meanwhile::BuysTheLevel:
                other.Exec("UPDATE settings SET value = 1 WHERE key = 'Level'");
                other.Exec("UPDATE settings SET value = 3000 WHERE key = 'TotalCoins'");
                break;
        }
        other.Release();
        ASSERT_TRUE(store->Flush(5s));
        EXPECT_EQ(store->GetInt("TotalCoins"), c.coins);
        EXPECT_EQ(store->GetInt("Level"), c.level);
        EXPECT_GT(store->revision(), revision);  // the copies shown are stale
        EXPECT_EQ(log->Contains("nothing was bought"), !c.bought);
        store.reset();
        SqliteStore file(dir.path);
        EXPECT_EQ(file.GetInt("TotalCoins"), c.coins);
        EXPECT_EQ(file.GetInt("Level"), c.level);
    }
}

TEST(QueuedStore, AnotherCopysWritesReachThisOne) {
    TempDir dir;
    std::unique_ptr<QueuedStore> store = Open(dir);
    const uint64_t revision = store->revision();
    SqliteStore(dir.path).AddInt("TotalCoins", 5000);
    ASSERT_TRUE(Eventually([&] { return store->GetInt("TotalCoins") == 5000; }));
    EXPECT_GT(store->revision(), revision);
    // Its own writes are no news to it.
    store->Flush(5s);
    const uint64_t after = store->revision();
    store->SetInt("MusicOn", 1);
    store->Flush(5s);
    std::this_thread::sleep_for(60ms);  // a few looks at the file
    EXPECT_EQ(store->revision(), after);
}

TEST(QueuedStore, ClosingWritesWhatIsQueuedAndSaysWhatItCouldNot) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "the save held past the wait" : "the save free");
        TempDir dir;
        std::unique_ptr<QueuedStore> store = Open(dir, {.flushOnClose = 200ms});
        OtherCopy other(dir);
        other.Hold();
        store->SetInt("TotalCoins", 700);
        store->SetBlob("ghosts", "level1", std::string("\0run", 4));
        EXPECT_EQ(store->GetBlob("ghosts", "level1"), std::string("\0run", 4));  // from the queue
        if (!held) other.Release();
        ScopedLogCapture log;
        store.reset();
        if (held) other.Release();
        EXPECT_EQ(log->Contains("2 changes could not be saved before the game closed"), held);
        SqliteStore file(dir.path);
        EXPECT_EQ(file.GetInt("TotalCoins"), held ? 0 : 700);
        EXPECT_EQ(file.GetBlob("ghosts", "level1").has_value(), !held);
    }
}

}  // namespace
