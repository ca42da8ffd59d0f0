// Two processes on one save (two copies of the game, or the game and kart-sim): coin changes
// add up exactly, coins are never spent twice, a purchase is whole or absent after a kill, and
// a write waits out another process's lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"

using namespace eng;

namespace {

// A child that waits for the go byte, then runs `body`; its exit status is 0 when body returns true.
pid_t StartWaiting(int goFd, const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        char go;
        if (read(goFd, &go, 1) != 1) _exit(3);
        try {
            _exit(body() ? 0 : 1);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
            _exit(2);
        }
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// `copies` children run `body` together, started by one write; each must answer true.
void AtOnce(int copies, const std::function<bool()>& body) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int c = 0; c < copies; ++c) children.push_back(StartWaiting(go[0], body));
    ASSERT_EQ(write(go[1], std::string(static_cast<size_t>(copies), 'g').data(), copies), copies);
    for (pid_t p : children) EXPECT_EQ(Wait(p), 0);
    close(go[0]);
    close(go[1]);
}

TEST(StoreProcesses, CoinChangesFromFourProcessesAddUpExactly) {
    TempDir dir;
    { SqliteStore(dir.path).SetInt("TotalCoins", 0); }
    constexpr int kChildren = 4, kRewards = 60;
    AtOnce(kChildren, [&] {
        ScopedLogCapture quiet;
        SqliteStore store(dir.path);
        for (int i = 0; i < kRewards; ++i) {
            store.AddInt("TotalCoins", 50, 0, SettingsStore::kMax);                      // a coin picked up
            if (i % 20 == 19) store.AddInt("TotalCoins", 2000, 0, SettingsStore::kMax);  // a win
        }
        return true;
    });
    EXPECT_EQ(SqliteStore(dir.path).GetInt("TotalCoins"), kChildren * (kRewards * 50 + 3 * 2000));
}

TEST(StoreProcesses, TwoPurchasesAtOnceCannotSpendTheSameCoins) {
    // Both copies of the game show 6000 coins; one buys a 6000 vehicle, the other a 4500 one. The
    // first holds its transaction open while the second starts.
    TempDir dir;
    { SqliteStore(dir.path).SetInt("TotalCoins", 6000); }
    int inside[2], go[2];
    ASSERT_EQ(pipe(inside), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t first = StartWaiting(go[0], [&] {
        SqliteStoreOptions o;
        o.beforeCommit = [&] {
            (void)!write(inside[1], "i", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        };
        SqliteStore store(dir.path, o);
        return store.Purchase({"TotalCoins", 6000, "Player3", false, 1, 1}) == PurchaseResult::Bought;
    });
    ASSERT_EQ(write(go[1], "g", 1), 1);
    char c;
    ASSERT_EQ(read(inside[0], &c, 1), 1);
    const pid_t second = StartWaiting(go[0], [&] {
        SqliteStore store(dir.path);
        return store.Purchase({"TotalCoins", 4500, "Player2", false, 1, 1}) == PurchaseResult::NotEnough;
    });
    ASSERT_EQ(write(go[1], "g", 1), 1);
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    for (int fd : {inside[0], inside[1], go[0], go[1]}) close(fd);
    SqliteStore store(dir.path);
    EXPECT_EQ(store.GetInt("TotalCoins"), 0);
    EXPECT_EQ(store.GetInt("Player3"), 1);
    EXPECT_EQ(store.GetInt("Player2"), 0);
}

// Three copies press the same upgrade at once: each level costs its own price.
TEST(StoreProcesses, ThreeCopiesBuyingOneUpgradeAtOncePayForEachLevel) {
    TempDir dir;
    {
        SqliteStore store(dir.path);
        store.SetInt("TotalCoins", 10000);
        store.SetInt("PlayerSpeedUpgrade0", 0);
    }
    AtOnce(3, [&] {
        SqliteStore store(dir.path);
        PurchaseOrder order{"TotalCoins", 1000, "PlayerSpeedUpgrade0", true, 1, 3};
        order.priceOf = [](int32_t level) { return (level + 1) * 1000; };
        return store.Purchase(order) == PurchaseResult::Bought;
    });
    SqliteStore store(dir.path);
    EXPECT_EQ(store.GetInt("PlayerSpeedUpgrade0"), 3);
    EXPECT_EQ(store.GetInt("TotalCoins"), 10000 - (1000 + 2000 + 3000));
}

// Three copies finish the same cup at once: one of them pays the trophy.
TEST(StoreProcesses, ThreeCopiesRaisingOneMarkAtOncePayOnce) {
    TempDir dir;
    { SqliteStore(dir.path).SetInt("TotalCoins", 0); }
    AtOnce(3, [&] {
        SqliteStore store(dir.path);
        auto trophy = [](int32_t stored) { return (3 - stored) * 2000; };
        store.Raise({.markKey = "Cup1", .mark = 3, .creditKey = "TotalCoins", .creditOf = trophy});
        return true;
    });
    SqliteStore store(dir.path);
    EXPECT_EQ(store.GetInt("Cup1"), 3);
    EXPECT_EQ(store.GetInt("TotalCoins"), 6000);
}

TEST(StoreProcesses, APurchaseKilledBeforeItCommitsChangesNothing) {
    // Killed after both changes were made inside the transaction, before the commit: the worst
    // moment for two separate writes (coins taken, vehicle still locked).
    struct Case {
        const char* what;
        PurchaseOrder order;
        const char* item;
    } cases[] = {
        {"vehicle", {"TotalCoins", 4500, "Player2", false, 1, 1}, "Player2"},
        {"upgrade", {"TotalCoins", 2000, "PlayerSpeedUpgrade0", true, 1, 3}, "PlayerSpeedUpgrade0"},
        {"shop item", {"TotalCoins", 800, "ShopItem0", false, 1, 1}, "ShopItem0"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        {
            SqliteStore store(dir.path);
            store.SetInt("TotalCoins", 6000);
            store.SetInt("PlayerSpeedUpgrade0", 1);
        }
        const int32_t itemBefore = SqliteStore(dir.path).GetInt(c.item);
        const test::ChildOutcome child = test::RunInChild([&]() -> std::string {
            SqliteStoreOptions o;
            o.beforeCommit = [] { raise(SIGKILL); };
            SqliteStore store(dir.path, o);
            store.Purchase(c.order);
            return "not killed";
        });
        ASSERT_TRUE(WIFSIGNALED(child.status)) << c.what << ": " << child.output;
        ScopedLogCapture log;
        SqliteStore store(dir.path);  // the integrity check finds a sound file
        EXPECT_TRUE(log->entries().empty()) << c.what;
        EXPECT_EQ(store.GetInt("TotalCoins"), 6000) << c.what;
        EXPECT_EQ(store.GetInt(c.item), itemBefore) << c.what;
        // The same purchase let through commits both halves.
        EXPECT_EQ(store.Purchase(c.order), PurchaseResult::Bought) << c.what;
        EXPECT_EQ(store.GetInt("TotalCoins"), 6000 - c.order.price) << c.what;
        EXPECT_EQ(store.GetInt(c.item), c.order.addToGoods ? itemBefore + 1 : 1) << c.what;
    }
}

TEST(StoreProcesses, AWriteWaitsOutALongLockBeforeFailing) {
    struct Case {
        const char* what;
        int busyMs, longBusyMs;
        bool succeeds;
    } cases[] = {
        // The first wait runs out while the other process still holds the file; the longer one does not.
        {"retried with the longer wait", 100, 3000, true},
        {"both waits too short", 50, 100, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        { SqliteStore(dir.path).SetInt("TotalCoins", 100); }
        int inside[2], go[2];
        ASSERT_EQ(pipe(inside), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t holder = StartWaiting(go[0], [&] {
            SqliteStoreOptions o;
            o.beforeCommit = [&] {
                (void)!write(inside[1], "i", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
            };
            SqliteStore(dir.path, o).SetInt("Other", 1);
            return true;
        });
        ASSERT_EQ(write(go[1], "g", 1), 1);
        char ch;
        ASSERT_EQ(read(inside[0], &ch, 1), 1);
        SqliteStoreOptions o;
        o.busyTimeoutMs = c.busyMs;
        o.longBusyTimeoutMs = c.longBusyMs;
        SqliteStore store(dir.path, o);
        if (c.succeeds) {
            EXPECT_EQ(store.AddInt("TotalCoins", 2000, 0, SettingsStore::kMax), 2100) << c.what;
            EXPECT_EQ(store.health().problem, StoreProblem::None);
        } else {
            try {
                store.AddInt("TotalCoins", 2000, 0, SettingsStore::kMax);
                ADD_FAILURE() << c.what << ": the write did not wait for the lock";
            } catch (const StoreError& e) {
                EXPECT_EQ(e.problem(), StoreProblem::Busy) << e.what();
                EXPECT_NE(std::string(e.what()).find("another process has held the file"), std::string::npos);
            }
            EXPECT_EQ(store.health().problem, StoreProblem::Busy);
        }
        EXPECT_EQ(Wait(holder), 0);
        for (int fd : {inside[0], inside[1], go[0], go[1]}) close(fd);
    }
}

// Another copy of the game reaches the file while this one opens it: it creates the table of a new
// save, or reads an old rollback-journal save that this copy must switch to WAL. Opening waits for
// it like any write does, then finds the table there rather than failing to make it again.
TEST(StoreProcesses, OpeningWaitsOutAnotherCopyStartingOnTheSameSave) {
    struct Case {
        const char* what;
        const char* journal;  // of the file as the other copy finds it
        const char* prepare;  // run before the other copy takes its lock
        const char* hold;     // the other copy's open transaction while this one opens
        const char* release;  // what it does before letting go
    } cases[] = {
        {"a new save whose table the other copy creates meanwhile", "wal", "", "BEGIN IMMEDIATE",
         "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
         "INSERT INTO settings VALUES('TotalCoins', 700); COMMIT"},
        {"an old rollback-journal save the other copy is writing", "delete",
         "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
         "INSERT INTO settings VALUES('TotalCoins', 600)",
         "BEGIN IMMEDIATE; UPDATE settings SET value = 700", "COMMIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path / SqliteStore::kFileName).c_str(), &other), SQLITE_OK);
        auto exec = [&](const std::string& sql) {
            char* error = nullptr;
            const int rc = sqlite3_exec(other, sql.c_str(), nullptr, nullptr, &error);
            EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
            sqlite3_free(error);
        };
        exec(std::string("PRAGMA journal_mode=") + c.journal);
        exec(c.prepare);
        exec(c.hold);
        std::string failure;
        int32_t coins = -1;
        std::thread opening([&] {
            try {
                SqliteStore store(dir.path);
                coins = store.GetInt("TotalCoins");
            } catch (const StoreError& e) {
                failure = e.what();
            }
        });
        // Longer than opening takes up to the point where it needs the lock, well within its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        exec(c.release);
        opening.join();
        sqlite3_close(other);
        EXPECT_EQ(failure, "");
        EXPECT_EQ(coins, 700);
    }
}

}  // namespace
