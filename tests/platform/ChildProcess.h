#pragma once
// Runs a piece of a test in a forked child and hands back what it returned. A child may give up
// privileges (as root, file permissions would not bind it) or file handles without touching the
// test process.
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace test {

// The user a root test process turns into when permissions must apply.
inline constexpr uid_t kUnprivilegedId = 65534;

inline bool RunningAsRoot() {
    return geteuid() == 0;
}

// Hands the tree to the unprivileged user, so that a child running as it owns what the test made.
inline void GiveToUnprivileged(const std::filesystem::path& root) {
    if (!RunningAsRoot()) return;
    namespace fs = std::filesystem;
    (void)!lchown(root.c_str(), kUnprivilegedId, kUnprivilegedId);
    for (const auto& e : fs::recursive_directory_iterator(root, fs::directory_options::none))
        (void)!lchown(e.path().c_str(), kUnprivilegedId, kUnprivilegedId);
}

// Uses up every free file handle of this process.
inline void ExhaustFileHandles() {
    int highest = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(e.path().filename().string()));
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(highest + 1);
    setrlimit(RLIMIT_NOFILE, &limit);
    while (dup(0) >= 0) {
    }
}

struct ChildOutcome {
    bool finished = false;  // exited normally with status 0
    int status = 0;
    std::string output;
};

// Runs `body` in a child (as the unprivileged user when `unprivileged` and the tests run as root)
// and returns what it returned. An exception in the child ends it with status 1 and its message.
inline ChildOutcome RunInChild(const std::function<std::string()>& body, bool unprivileged = false) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        int code = 0;
        std::string out;
        if (unprivileged && RunningAsRoot() &&
            (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0)) {
            out = "cannot drop privileges";
            code = 2;
        } else {
            try {
                out = body();
            } catch (const std::exception& e) {
                out = std::string("exception: ") + e.what();
                code = 1;
            }
        }
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        _exit(code);
    }
    close(fds[1]);
    ChildOutcome outcome;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        outcome.output.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(child, &outcome.status, 0);
    outcome.finished = WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0;
    return outcome;
}

}  // namespace test
