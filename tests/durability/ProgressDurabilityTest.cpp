// The progress store under SIGKILL at random moments of real play: races (coins and unlocks paid
// by the race flow) and garage purchases (coins and ownership or an upgrade level in one
// transaction, through PlayerPrefsController). After each kill the store must open without being found
// damaged and hold every write that had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "../platform/TempDir.h"
#include "content/data/GameData.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/RaceScene.h"
#include "flow/GameplayController.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "progress/PlayerPrefsController.h"

namespace fs = std::filesystem;

namespace {

// One message of the child: a write it is about to make (one key, or two for a purchase, which
// land together or not at all), then the same write once it has returned.
struct Report {
    char key[40];
    int32_t value;
    char key2[40];  // empty for a single key
    int32_t value2;
    bool done;
};

// Tells the parent about every write of the game's store, before and after it. The values a
// change will give are worked out here: no other process writes while this child runs.
class ReportingStore final : public eng::SettingsStore {
public:
    ReportingStore(const fs::path& dir, int fd) : store_(dir), fd_(fd) {}
    bool HasKey(std::string_view key) const override { return store_.HasKey(key); }
    int32_t GetInt(std::string_view key) const override { return store_.GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override {
        Send(key, value, {}, 0, false);
        store_.SetInt(key, value);
        Send(key, value, {}, 0, true);
    }
    int32_t AddInt(std::string_view key, int32_t delta, int32_t lo, int32_t hi) override {
        const int32_t expected = ClampedSum(store_.GetInt(key), delta, lo, hi);
        Send(key, expected, {}, 0, false);
        const int32_t value = store_.AddInt(key, delta, lo, hi);
        if (value != expected) _exit(5);
        Send(key, value, {}, 0, true);
        return value;
    }
    eng::PurchaseResult Purchase(const eng::PurchaseOrder& o) override {
        const int32_t coins = store_.GetInt(o.balanceKey), item = store_.GetInt(o.goodsKey);
        if (item >= o.goodsLimit || std::max(coins, 0) < PriceOf(o, item))
            return store_.Purchase(o);  // changes nothing
        const int32_t price = PriceOf(o, item);
        const int32_t itemAfter = o.addToGoods ? ClampedSum(item, o.goodsValue, kMin, kMax) : o.goodsValue;
        Send(o.balanceKey, coins - price, o.goodsKey, itemAfter, false);
        const eng::PurchaseResult result = store_.Purchase(o);
        if (result != eng::PurchaseResult::Bought) _exit(5);
        Send(o.balanceKey, coins - price, o.goodsKey, itemAfter, true);
        return result;
    }

private:
    void Send(std::string_view key, int32_t value, std::string_view key2, int32_t value2, bool done) {
        Report r{};
        if (key.size() >= sizeof r.key || key2.size() >= sizeof r.key2) _exit(4);
        if (!key.empty()) std::memcpy(r.key, key.data(), key.size());
        if (!key2.empty()) std::memcpy(r.key2, key2.data(), key2.size());
        r.value = value;
        r.value2 = value2;
        r.done = done;
        if (write(fd_, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(2);
    }
    eng::SqliteStore store_;
    int fd_;
};

// Child: buys what it can afford in the garage, races, and again, until killed.
[[noreturn]] void Play(const fs::path& dir, int fd, uint64_t seed) {
    try {
        eng::Engine engine({.seed = seed});
        content::InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = true});
        engine.Install<eng::SettingsStore>(std::make_unique<ReportingStore>(dir, fd));
        content::CreatePersistentObjects(engine);
        content::RegisterRaceScene(engine, {.autopilot = true, .presentation = false});
        engine.scenes().Register("MainMenu", [](eng::Engine&) {});
        eng::HeadlessRunner run(engine);
        run.RunFrames(1);
        PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine);
        const content::RaceData& data = content::LoadRaceData();
        for (int round = 0;; ++round) {
            // As the garage buys: coins and what they buy in one transaction.
            for (size_t i = 0; i < data.vehicles.size(); ++i) {
                const int price = data.vehicles[i].price;
                if (prefs.CheckPlayerData(static_cast<int32_t>(i)) && prefs.totalCoinsValue >= price)
                    prefs.BuyPlayerData(static_cast<int32_t>(i), price);
                if (prefs.totalCoinsValue >= 1000) prefs.BuySpeedUpgrade(static_cast<int32_t>(i));
            }
            for (size_t i = 0; i < data.animals.size(); ++i) {
                const int price = data.animals[i].price;
                if (prefs.CheckAnimalData(static_cast<int32_t>(i)) && prefs.totalCoinsValue >= price)
                    prefs.BuyAnimalData(static_cast<int32_t>(i), price);
            }
            prefs.currentLevel = round % content::kLevelCount + 1;
            prefs.currentMode = 2;
            prefs.currentEnvironment = 1;
            prefs.currentPlayer = 1;
            engine.scenes().Load("Gameplay");
            run.RunFrames(2);
            GameplayController& race = *GameplayController::instance(engine);
            for (int frame = 0;
                 frame < 60 * 120 && !race.completePanel->activeSelf() && !race.failedPanel->activeSelf();
                 ++frame)
                run.RunFrames(1);
            race.Home();
            run.RunFrames(2);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child: %s\n", e.what());
        _exit(3);
    }
}

// What the parent has heard: the value each key must hold, and the one write that may be in flight
// (two keys for a purchase: both land or neither).
struct Ledger {
    std::map<std::string, int32_t> returned;
    std::vector<std::pair<std::string, int32_t>> pending;
    int writes = 0;

    static std::vector<std::pair<std::string, int32_t>> Keys(const Report& r) {
        std::vector<std::pair<std::string, int32_t>> keys{{r.key, r.value}};
        if (r.key2[0]) keys.emplace_back(r.key2, r.value2);
        return keys;
    }
    void Hear(const Report& r) {
        if (r.done) {
            for (const auto& [key, value] : Keys(r)) returned[key] = value;
            pending.clear();
            ++writes;
        } else {
            pending = Keys(r);
        }
    }
};

bool ReadReport(int fd, Report& r) {
    size_t got = 0;
    while (got < sizeof r) {
        ssize_t n = read(fd, reinterpret_cast<char*>(&r) + got, sizeof r - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool SetAside(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".broken-") != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(ProgressDurability, KilledDuringRacesAndPurchasesLosesNoReturnedWrite) {
    const content::RaceData& data = content::LoadRaceData();
    for (size_t i = 0; i < data.layouts.size(); ++i) data.Geometry(i);  // children inherit the built tracks
    TempDir dir;
    std::mt19937 rng(20261223);
    eng::ScopedLogCapture log;
    Ledger ledger;
    int purchases = 0, killedMidWrite = 0;
    constexpr int kIterations = 200;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        {
            // Money for the garage, and every so often an empty garage again, so purchases keep coming.
            eng::SqliteStore store(dir.path);
            if (store.GetInt(PlayerPrefsController::totalCoins) < 60000)
                ledger.returned["TotalCoins"] = 60000;
            if (iteration % 4 == 1) {
                for (size_t i = 0; i <= data.vehicles.size(); ++i)
                    ledger.returned["Player" + std::to_string(i)] = 0;
                for (size_t i = 0; i <= data.animals.size(); ++i)
                    ledger.returned["Animal" + std::to_string(i)] = 0;
            }
            for (const auto& [key, value] : ledger.returned) store.SetInt(key, value);
        }
        if (iteration % 4 == 3) {
            // The tool as a player would start it; it reports nothing, so only what it may do is checked:
            // coins and unlocks can only grow in a race, a best time only fall, and nothing else changes.
            pid_t tool = fork();
            ASSERT_GE(tool, 0);
            if (tool == 0) {
                const std::string exe = KART_TEST_BINARY_DIR "/apps/kart-sim";
                const std::string level = std::to_string(iteration % content::kLevelCount + 1);
                const std::string dataDir = dir.path.string();
                freopen("/dev/null", "w", stdout);
                freopen("/dev/null", "w", stderr);
                execl(exe.c_str(), exe.c_str(), "race", "--level", level.c_str(), "--data-dir",
                      dataDir.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            usleep(static_cast<useconds_t>(rng() % 400000));
            kill(tool, SIGKILL);
            int status = 0;
            waitpid(tool, &status, 0);
            ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0)
                << "iteration " << iteration << ": kart-sim race failed with status " << WEXITSTATUS(status);
            eng::SqliteStore store(dir.path);
            ASSERT_FALSE(SetAside(dir.path)) << "iteration " << iteration << ": the store was found damaged";
            for (auto& [key, value] : ledger.returned) {
                const int32_t stored = store.GetInt(key);
                const bool grows =
                    key == PlayerPrefsController::totalCoins || key == PlayerPrefsController::levelsUnlocked1;
                // A record only gets better: an upgrade bought since the last race makes it faster.
                const bool record = key.rfind("BestTime", 0) == 0;
                ASSERT_TRUE(grows    ? stored >= value
                            : record ? stored <= value
                                     : stored == value)
                    << "iteration " << iteration << ": " << key << " went from " << value << " to " << stored;
                value = stored;
            }
            continue;
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Play(dir.path, fds[1], static_cast<uint64_t>(iteration) + 1);
        }
        close(fds[1]);
        Report r;
        auto hear = [&] {
            if (r.done && std::strncmp(r.key2, "Player", 6) == 0 && r.value2 == 1) ++purchases;
            ledger.Hear(r);
        };
        if (iteration % 2 == 0) {
            // Kill anywhere: in the garage, at the start of a race, during one, at its payout.
            usleep(static_cast<useconds_t>(rng() % 150000));
        } else {
            // Kill right after some write has begun, when a torn write is most likely.
            for (int n = static_cast<int>(rng() % 10); n > 0 && ReadReport(fds[0], r);) {
                hear();
                if (!r.done) --n;
            }
            usleep(static_cast<useconds_t>(rng() % 300));
        }
        kill(child, SIGKILL);
        while (ReadReport(fds[0], r)) hear();
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "iteration " << iteration << ": the child ended on its own, status " << status;

        eng::SqliteStore store(dir.path);  // runs the integrity check
        ASSERT_FALSE(SetAside(dir.path)) << "iteration " << iteration << ": the store was found damaged";
        // The write in flight landed whole, or not at all: a purchase never keeps only one half.
        const bool landed = !ledger.pending.empty() &&
                            std::all_of(ledger.pending.begin(), ledger.pending.end(),
                                        [&](const auto& p) { return store.GetInt(p.first) == p.second; });
        for (const auto& entry : ledger.returned) {
            // Named copies: the lambda below captures them, which clang 14 refuses for a structured binding.
            const std::string& key = entry.first;
            const int32_t value = entry.second;
            const int32_t stored = store.GetInt(key);
            const bool inFlight = std::any_of(ledger.pending.begin(), ledger.pending.end(),
                                              [&](const auto& p) { return p.first == key; });
            if (landed && inFlight) continue;
            ASSERT_EQ(stored, value) << "iteration " << iteration << ": " << key
                                     << (inFlight ? " kept half of a write" : " lost a returned write");
        }
        if (!ledger.pending.empty()) {
            ++killedMidWrite;
            for (const auto& p : ledger.pending) ledger.returned[p.first] = store.GetInt(p.first);
            ledger.pending.clear();
        }
    }
    EXPECT_TRUE(log->entries().empty()) << log->entries().front().message;
    EXPECT_GT(purchases, 20);
    std::printf("%d writes returned, %d vehicle purchases, %d kills during a write\n", ledger.writes,
                purchases, killedMidWrite);
}
