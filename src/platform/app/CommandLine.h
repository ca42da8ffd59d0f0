#pragma once
// Command-line parsing for the apps (CLI11), reached through the platform like every library.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <string>

namespace eng {
using CommandLine = CLI::App;
using CommandLineError = CLI::Error;

// A number flag that must be finite and lie within lo..hi. (CLI11's Range lets "nan" through, and
// "inf" or 1e9 seconds made tools run no step at all, or overflow their frame counts.)
inline CLI::Validator FiniteRange(double lo, double hi) {
    auto shown = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return std::string(buf);
    };
    const std::string range = shown(lo) + " to " + shown(hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            double v = 0;
            size_t used = 0;
            try {
                v = std::stod(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != text.size()) return "must be a number, got " + text;
            if (!std::isfinite(v)) return "must be a finite number, got " + text;
            if (v < lo || v > hi) return "must be from " + range + ", got " + text;
            return {};
        },
        "FINITE in " + range, "FINITE_RANGE");
}

// A whole number of 0 or more written in digits (a seed): "-1" must not wrap round to 2^64 - 1.
inline CLI::Validator Digits() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
                return "must be a whole number of 0 or more, got " + text;
            return {};
        },
        "DIGITS", "DIGITS");
}

}  // namespace eng
