#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"

using namespace eng;

namespace {

// Child: counts up in the store and reports each write after SetInt has returned. Never returns.
[[noreturn]] void CountUp(const std::filesystem::path& dir, int reportFd) {
    try {
        SqliteStore store(dir);
        for (int32_t next = store.GetInt("counter") + 1;; ++next) {
            store.SetInt("counter", next);
            store.SetInt("mirror", next);
            if (write(reportFd, &next, sizeof next) != static_cast<ssize_t>(sizeof next)) _exit(2);
        }
    } catch (...) {
        _exit(3);
    }
}

// Reads reports until `wanted` have come or the pipe closes; returns the last value seen.
int32_t ReadReports(int fd, int wanted, int32_t last) {
    for (int i = 0; wanted < 0 || i < wanted; ++i) {
        int32_t v;
        if (read(fd, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) break;
        last = v;
    }
    return last;
}

}  // namespace

// A process killed at any moment after a write has returned loses nothing, and the file stays sound.
TEST(StoreDurability, NoReturnedWriteIsLostToSigkill) {
    TempDir dir;
    std::mt19937 rng(20261223);
    ScopedLogCapture log;
    int32_t confirmed = 0;
    int caughtBetween = 0;  // kills that landed after a commit but before its report
    int32_t lastCounter = 0, lastMirror = 0;
    constexpr int kIterations = 200;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            CountUp(dir.path, fds[1]);
        }
        close(fds[1]);
        // Kill anywhere: before the first write, between writes, or in the middle of one.
        confirmed = ReadReports(fds[0], static_cast<int>(rng() % 12), confirmed);
        usleep(rng() % 400);
        kill(child, SIGKILL);
        confirmed = ReadReports(fds[0], -1, confirmed);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with status " << status;

        SqliteStore store(dir.path);  // runs the integrity check
        int32_t counter = store.GetInt("counter");
        ASSERT_GE(counter, confirmed) << "iteration " << iteration << ": a returned write was lost";
        // At most the one write that committed but was not reported before the kill.
        ASSERT_LE(counter, confirmed + 1) << "iteration " << iteration;
        int32_t mirror = store.GetInt("mirror");
        // The mirror trails by one after a kill between the two writes; when the kill before
        // also fell there and this child got no further than its first counter write, it still
        // holds what that kill left.
        const bool trails = mirror == counter || mirror == counter - 1;
        const bool untouched = mirror == lastMirror && counter == lastCounter + 1;
        ASSERT_TRUE(trails || untouched)
            << "iteration " << iteration << ": counter " << counter << ", mirror " << mirror;
        lastCounter = counter;
        lastMirror = mirror;
        if (counter != confirmed) ++caughtBetween;
        // The next child counts on from the stored counter, so that is what is confirmed now
        // (the mirror may be one behind it after a kill between the two writes).
        confirmed = counter;
    }
    EXPECT_TRUE(log->entries().empty()) << log->entries().front().message;  // never found damaged
    EXPECT_GT(confirmed, kIterations);
    RecordProperty("writes", confirmed);
    RecordProperty("killedBetweenCommitAndReport", caughtBetween);
    std::printf("%d writes, %d kills between a commit and its report\n", confirmed, caughtBetween);
}
