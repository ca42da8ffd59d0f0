// The settings store opened on a damaged file: the input becomes settings.db; opening must
// either use it or set it aside and start fresh, and reads, changes and purchases must work
// afterwards. The read-only reader of a save gets the same file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("kart-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::ScopedLogCapture quiet;  // one "set aside" line per input would drown the fuzzer's output
    quiet->Clear();
    const fs::path& dir = Dir();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    {
        std::ofstream out(dir / eng::SqliteStore::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        // Whatever the file holds, a value read back is a 32-bit number the game may use.
        auto copy = eng::ReadSettingsSnapshot(dir / eng::SqliteStore::kFileName, {});
        copy->GetInt("TotalCoins");
    } catch (const eng::StoreError&) {
    }
    try {
        eng::SqliteStore store(dir);
        const int32_t coins = store.GetInt("TotalCoins");
        store.SetInt("TotalCoins", coins ^ 1);
        if (store.GetInt("TotalCoins") != (coins ^ 1)) std::abort();  // the store answers with a wrong value
        store.HasKey("Player1");
        // Coin changes stay within their bounds whatever was stored.
        const int32_t level = store.AddInt("LevelUnlocked1", 1, 1, eng::SettingsStore::kMax);
        if (level < 1) std::abort();
        const int32_t balance = store.AddInt("TotalCoins", 2000, 0, eng::SettingsStore::kMax);
        if (balance < 0) std::abort();
        // A purchase changes both keys or neither.
        const int32_t item = store.GetInt("Player3");
        const eng::PurchaseResult bought = store.Purchase({"TotalCoins", 1500, "Player3", false, 1, 1});
        const bool paid = store.GetInt("TotalCoins") == balance - 1500;
        const bool got = store.GetInt("Player3") == 1 && item < 1;
        if ((bought == eng::PurchaseResult::Bought) != (paid && got)) std::abort();
    } catch (const eng::StoreError&) {
        // A store that cannot work at all says so; the apps stop with that message.
    }
    return 0;
}
