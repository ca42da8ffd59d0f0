#pragma once
// Two copies of the game on one save folder, both started before either pays: each holds what the
// save said at its start, as two windows (or a window and kart-sim) do.
#include <chrono>
#include <memory>

#include "platform/TempDir.h"
#include "platform/store/QueuedStore.h"
#include "platform/store/SqliteStore.h"
#include "support/ScreenHarness.h"

namespace test {

struct TwoCopies {
    TempDir dir;
    ScreenHarness first{false}, second{false};
    eng::QueuedStore *firstStore = nullptr, *secondStore = nullptr;

    TwoCopies() {
        using namespace std::chrono_literals;
        // The first start writes the keys of a new save; the second opens a save that has them.
        firstStore = &first.StartPrefsOn(Open());
        EXPECT_TRUE(firstStore->Flush(5s));
        secondStore = &second.StartPrefsOn(Open());
    }
    // Once both queues have reached the file: what it holds under `key`.
    int32_t Saved(std::string_view key) {
        using namespace std::chrono_literals;
        EXPECT_TRUE(firstStore->Flush(5s));
        EXPECT_TRUE(secondStore->Flush(5s));
        return eng::SqliteStore(dir.path).GetInt(key);
    }

private:
    std::unique_ptr<eng::QueuedStore> Open() {
        return std::make_unique<eng::QueuedStore>(std::make_unique<eng::SqliteStore>(dir.path));
    }
};

}  // namespace test
