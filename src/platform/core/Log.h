#pragma once
// The debug log: levels, a sink list, and a capturing sink for tests.
//
// A line below every sink's threshold costs one relaxed atomic load: `Log::Info(...)` checks the
// level before it formats, locks or allocates. Arguments are still evaluated by the caller, so a
// line whose arguments cost something to compute is written with `KART_LOG_INFO(...)`, which
// evaluates nothing when the level is off.
#include <atomic>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

namespace Log {
void SetStderrThreshold(LogLevel level);
}

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
    // The lowest level this sink writes; lines below every sink's threshold are never formatted.
    virtual LogLevel threshold() const { return LogLevel::Info; }
};

// Writes to standard error from a threshold on; the default sink.
class StderrSink final : public LogSink {
public:
    explicit StderrSink(LogLevel threshold = LogLevel::Warning) : threshold_(threshold) {}
    void Write(LogLevel level, std::string_view message) override;
    LogLevel threshold() const override { return threshold_; }

private:
    friend void Log::SetStderrThreshold(LogLevel level);
    LogLevel threshold_;
};

// Keeps every line; tests read it back.
class CapturingSink final : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    void Write(LogLevel level, std::string_view message) override;
    const std::vector<Entry>& entries() const { return entries_; }
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view exactMessage) const;
    // Messages only, in order.
    std::vector<std::string> Messages() const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

namespace Log {
// Sinks are process-wide. The stderr sink is installed until replaced.
void AddSink(std::shared_ptr<LogSink> sink);
void RemoveSink(const std::shared_ptr<LogSink>& sink);
void Write(LogLevel level, std::string_view message);

namespace detail {
// The lowest threshold of the installed sinks, kept up to date by the calls above.
inline std::atomic<int> activeLevel{static_cast<int>(LogLevel::Warning)};
}  // namespace detail

// True when some sink would write a line of this level.
inline bool Enabled(LogLevel level) {
    return static_cast<int>(level) >= detail::activeLevel.load(std::memory_order_relaxed);
}

template <class... Args>
std::string Concat(const Args&... args) {
    std::ostringstream os;
    (os << ... << args);
    return os.str();
}
template <class... Args>
void At(LogLevel level, const Args&... args) {
    if (Enabled(level)) Write(level, Concat(args...));
}
template <class... Args>
void Info(const Args&... args) {
    At(LogLevel::Info, args...);
}
template <class... Args>
void Warning(const Args&... args) {
    At(LogLevel::Warning, args...);
}
template <class... Args>
void Error(const Args&... args) {
    At(LogLevel::Error, args...);
}
}  // namespace Log

// Evaluates its arguments only when the level is on.
#define KART_LOG_INFO(...)                                                             \
    do {                                                                               \
        if (::eng::Log::Enabled(::eng::LogLevel::Info)) ::eng::Log::Info(__VA_ARGS__); \
    } while (false)

// Installs a capturing sink for the lifetime of the object (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    CapturingSink& sink() { return *sink_; }
    CapturingSink* operator->() { return sink_.get(); }

private:
    std::shared_ptr<CapturingSink> sink_;
};

}  // namespace eng
