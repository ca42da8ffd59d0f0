/*
 * Sends log lines to a shared list of sinks and keeps the cheap level check in the header in step
 * with them. The list lives behind one mutex, and changes to it or to the stderr threshold
 * recompute the active level before the lock is released. Write tests that level without locking,
 * then passes the line to each sink in turn.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    std::shared_ptr<StderrSink> stderrSink = std::make_shared<StderrSink>();
    std::vector<std::shared_ptr<LogSink>> sinks{stderrSink};
};
// Built on first use, so logging also works from the constructors of other static objects.
LogState& State() {
    static LogState state;
    return state;
}
// Called with the state's mutex held.
void UpdateActiveLevel(const LogState& s) {
    // Starts one above Error, so with no sinks every level is off. A stderr sink at Warning (1)
    // plus a capturing sink at Info (0) gives 0.
    int lowest = static_cast<int>(LogLevel::Error) + 1;
    for (auto& sink : s.sinks) lowest = std::min(lowest, static_cast<int>(sink->threshold()));
    Log::detail::activeLevel.store(lowest, std::memory_order_relaxed);
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void StderrSink::Write(LogLevel level, std::string_view message) {
    // Needed although Write has checked the level: another sink may have lowered the shared one.
    if (level < threshold_) return;
    // The view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void CapturingSink::Write(LogLevel level, std::string_view message) {
    // Copies the text, since the view may not outlive the call.
    entries_.push_back({level, std::string(message)});
}
bool CapturingSink::Contains(std::string_view text, LogLevel level) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}
bool CapturingSink::Contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.message.find(text) != std::string::npos; });
}
int CapturingSink::Count(std::string_view exactMessage) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.message == exactMessage; }));
}
std::vector<std::string> CapturingSink::Messages() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.message);
    return out;
}

namespace Log {
// The sink must not be null, as its threshold is read at once.
void AddSink(std::shared_ptr<LogSink> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
    UpdateActiveLevel(s);
}
void RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
    UpdateActiveLevel(s);
}
void SetStderrThreshold(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrSink->threshold_ = level;
    UpdateActiveLevel(s);
}
void Write(LogLevel level, std::string_view message) {
    if (!Enabled(level)) return;
    auto& s = State();
    // Held while the sinks write, so lines from different threads do not mix. A sink must not log
    // from its own Write, which would lock this mutex again.
    std::lock_guard lock(s.mutex);
    for (auto& sink : s.sinks) sink->Write(level, message);
}
}  // namespace Log

// Capturing adds to the other sinks and does not silence them. It also turns Info lines on until
// the destructor removes the sink.
ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CapturingSink>()) {
    Log::AddSink(sink_);
}
ScopedLogCapture::~ScopedLogCapture() {
    Log::RemoveSink(sink_);
}

}  // namespace eng
