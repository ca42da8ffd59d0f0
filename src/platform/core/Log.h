#pragma once
// The debug log: levels, a sink list, and a capturing sink for tests.
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Writes to standard error from a threshold on; the default sink.
class StderrSink final : public LogSink {
public:
    explicit StderrSink(LogLevel threshold = LogLevel::Warning) : threshold_(threshold) {}
    void Write(LogLevel level, std::string_view message) override;
    void SetThreshold(LogLevel t) { threshold_ = t; }

private:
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
void SetStderrThreshold(LogLevel level);
void Write(LogLevel level, std::string_view message);

template <class... Args>
std::string Concat(const Args&... args) {
    std::ostringstream os;
    (os << ... << args);
    return os.str();
}
template <class... Args>
void Info(const Args&... args) {
    Write(LogLevel::Info, Concat(args...));
}
template <class... Args>
void Warning(const Args&... args) {
    Write(LogLevel::Warning, Concat(args...));
}
template <class... Args>
void Error(const Args&... args) {
    Write(LogLevel::Error, Concat(args...));
}
}  // namespace Log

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
