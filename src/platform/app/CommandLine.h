#pragma once
// Command-line parsing for the apps (CLI11), reached through the platform like every library.
#include <CLI/CLI.hpp>
#include <climits>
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

namespace detail {
// `text` as a whole number written in decimal digits (a leading '-' when `negative` may be), or
// nothing. CLI11 itself reads "010" as octal 8 and "0x10" as 16, and pins numbers past 2^64 to the
// largest: a typo would then run something else than what was asked, without a word.
inline bool DecimalWhole(const std::string& text, bool negative, unsigned long long& magnitude, bool& minus) {
    size_t i = 0;
    minus = negative && !text.empty() && text[0] == '-';
    if (minus) i = 1;
    if (i == text.size() || text.find_first_not_of("0123456789", i) != std::string::npos) return false;
    magnitude = 0;
    for (; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (magnitude > (~0ULL - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    return true;
}
}  // namespace detail

// A whole number within lo..hi written in decimal digits. The text CLI11 then converts is the
// number as checked ("010" becomes "10"), so what runs is what the error would have named.
inline CLI::Validator WholeRange(long long lo, long long hi) {
    const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            unsigned long long magnitude = 0;
            bool minus = false;
            if (!detail::DecimalWhole(text, true, magnitude, minus))
                return "must be a whole number in decimal digits, got " + text;
            const auto value = static_cast<long long>(magnitude);  // in range only when it fits
            const bool fits = magnitude <= static_cast<unsigned long long>(LLONG_MAX);
            if (!fits || (minus ? -value : value) < lo || (minus ? -value : value) > hi)
                return "Value " + text + " not in range " + range;
            text = minus ? "-" + std::to_string(magnitude) : std::to_string(magnitude);
            return {};
        },
        "INT in [" + range + "]", "WHOLE_RANGE");
}

// A value that says something: `--data-dir "$DIR"` with DIR unset must not quietly mean the
// default save (or none at all), nor `--inputs ""` the autopilot.
inline CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text.empty() ? "must not be empty" : ""; }, "TEXT",
        "NOT_EMPTY");
}

// A whole number of 0 or more written in digits (a seed): "-1" must not wrap round to 2^64 - 1,
// nor 2^64 become 2^64 - 1.
inline CLI::Validator Digits() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            unsigned long long value = 0;
            bool minus = false;
            if (!detail::DecimalWhole(text, false, value, minus)) {
                if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
                    return "must be at most 18446744073709551615, got " + text;
                return "must be a whole number of 0 or more, got " + text;
            }
            text = std::to_string(value);
            return {};
        },
        "DIGITS", "DIGITS");
}

}  // namespace eng
