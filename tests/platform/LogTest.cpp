// Log lines below every sink's threshold are never formatted; the others reach every sink.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/Log.h"

using namespace eng;

namespace {

// Counts how often the log formats it.
struct Probe {
    int* formatted;
};
std::ostream& operator<<(std::ostream& os, const Probe& p) {
    ++*p.formatted;
    return os << "probe";
}

int g_evaluated = 0;
int Evaluated() {
    return ++g_evaluated;
}

}  // namespace

TEST(LogTest, LinesBelowTheActiveLevelAreNeverFormatted) {
    // Only the default stderr sink, at its default threshold (warnings and errors).
    ASSERT_FALSE(Log::Enabled(LogLevel::Info));
    ASSERT_TRUE(Log::Enabled(LogLevel::Warning));
    int formatted = 0;
    Log::Info("Karts Length : ", Probe{&formatted});
    EXPECT_EQ(formatted, 0);
    g_evaluated = 0;
    KART_LOG_INFO("costly ", Evaluated());
    EXPECT_EQ(g_evaluated, 0) << "the macro evaluates nothing when the level is off";

    {
        ScopedLogCapture log;  // a sink that takes every level
        EXPECT_TRUE(Log::Enabled(LogLevel::Info));
        Log::Info("Karts Length : ", Probe{&formatted});
        KART_LOG_INFO("costly ", Evaluated());
        EXPECT_EQ(formatted, 1);
        EXPECT_EQ(g_evaluated, 1);
        EXPECT_EQ(log->Messages(), (std::vector<std::string>{"Karts Length : probe", "costly 1"}));
    }
    // Removing the sink turns the level off again.
    EXPECT_FALSE(Log::Enabled(LogLevel::Info));
    Log::Info(Probe{&formatted});
    EXPECT_EQ(formatted, 1);
}

TEST(LogTest, StderrThresholdMovesTheActiveLevel) {
    struct Case {
        LogLevel threshold;
        bool info, warning, error;
    };
    const Case cases[] = {
        {LogLevel::Info, true, true, true},
        {LogLevel::Warning, false, true, true},
        {LogLevel::Error, false, false, true},
    };
    for (const Case& c : cases) {
        Log::SetStderrThreshold(c.threshold);
        EXPECT_EQ(Log::Enabled(LogLevel::Info), c.info) << static_cast<int>(c.threshold);
        EXPECT_EQ(Log::Enabled(LogLevel::Warning), c.warning) << static_cast<int>(c.threshold);
        EXPECT_EQ(Log::Enabled(LogLevel::Error), c.error) << static_cast<int>(c.threshold);
    }
    Log::SetStderrThreshold(LogLevel::Warning);
    // A capture still sees warnings while stderr takes only errors.
    Log::SetStderrThreshold(LogLevel::Error);
    {
        ScopedLogCapture log;
        Log::Warning("kept");
        EXPECT_TRUE(log->Contains("kept", LogLevel::Warning));
    }
    Log::SetStderrThreshold(LogLevel::Warning);
}
