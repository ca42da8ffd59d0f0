// The settings store opened on a damaged file: the input becomes settings.db; opening must
// either use it or set it aside and start fresh, and reads and writes must work afterwards.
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
        eng::SqliteStore store(dir);
        const int32_t coins = store.GetInt("TotalCoins");
        store.SetInt("TotalCoins", coins ^ 1);
        if (store.GetInt("TotalCoins") != (coins ^ 1)) std::abort();  // the store answers with a wrong value
        store.HasKey("Player1");
    } catch (const eng::StoreError&) {
        // A store that cannot work at all says so; the apps fall back to memory.
    }
    return 0;
}
