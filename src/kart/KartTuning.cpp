/*
 * Builds one table of allowed number ranges at compile time and checks values against it by field
 * name. Field readers parse a value first and then call CheckTuningRange; its FieldError carries
 * at most a vector index, and ReadFields adds the key on the way out.
 */
#include "kart/KartTuning.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "kart/KartFieldJson.h"

namespace Torvane {

namespace {

// Numbers and vectors of numbers have ranges; switches, enums, masks and nested settings do not.
template <class T>
constexpr bool kRanged = std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, eng::Vec3>;

// A row's range is a parenthesised pair, so writing it after one of these names forms a macro
// call: (0, 10) gives 0 here and 10 below.
#define TORVANE_RANGE_LO(lo, hi) lo
#define TORVANE_RANGE_HI(lo, hi) hi
#define TORVANE_RANGE_ROW(T, n, d, unit, range, meaning) \
    {TuningRange{#n, TORVANE_RANGE_LO range, TORVANE_RANGE_HI range, unit, meaning}, kRanged<T>},
#define TORVANE_RANGE_GROUP(Name, slot, Op, ROWS) ROWS(TORVANE_RANGE_ROW)

struct Row {
    TuningRange range;
    bool ranged;
};
constexpr Row kKartRows[] = {TORVANE_KART_PRESETS(TORVANE_RANGE_GROUP)};

// Sets the array size, so it must count by the same flag that MakeTable filters on.
constexpr size_t CountRanged() {
    size_t n = 0;
    for (const Row& r : kKartRows) n += r.ranged;
    return n;
}

// The numbers of other objects that data files set, checked against the same kind of range.
// clang-format off
constexpr TuningRange kOthers[] = {
    // Inside the kart's wallCollisionProps
    {"wallDotLimit", -1, 1, "cosine", ""},
    // Ground surfaces
    {"friction", 0, 10, "", ""},
    {"speed", 0.01f, 10, "x the kart's top speed", ""},
    // Boost pads, hazards, physics materials
    {"boostForce", 0, 1000, "m/s", ""},
    {"delayInterval", 0, 3600, "s", ""},
    {"spinCount", 1, 16, "turns", ""},
    {"dynamicFriction", 0, 10, "", ""},
    {"staticFriction", 0, 10, "", ""},
    {"bounciness", 0, 1, "", ""},
};
// clang-format on

struct Table {
    TuningRange rows[CountRanged() + std::size(kOthers)];
};
constexpr Table MakeTable() {
    Table t{};
    size_t i = 0;
    for (const Row& r : kKartRows)
        if (r.ranged) t.rows[i++] = r.range;
    // These follow the kart rows, and the lookup returns the first match, so a kart row wins if
    // names are equal.
    for (const TuningRange& r : kOthers) t.rows[i++] = r;
    return t;
}
constexpr Table kTable = MakeTable();

std::string Number(float v) {
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

void Check(const TuningRange& r, float value, const std::string& at) {
    // Both bounds are allowed. NaN fails both comparisons and is therefore rejected.
    if (value >= r.lo && value <= r.hi) return;
    // Appended piece by piece: g++ 12 misreads some operator+ chains as overlapping copies.
    std::string what = "must lie within ";
    what += Number(r.lo);
    what += "..";
    what += Number(r.hi);
    // A unitless range skips this: friction 12 reads "must lie within 0..10, got 12".
    if (*r.unit) {
        what += ' ';
        what += r.unit;
    }
    what += ", got ";
    what += Number(value);
    throw FieldError(at, what);
}

}  // namespace

std::span<const TuningRange> TuningRanges() {
    return kTable.rows;
}

const TuningRange* FindTuningRange(std::string_view field) {
    for (const TuningRange& r : kTable.rows)
        if (field == r.field) return &r;
    return nullptr;
}

void CheckTuningRange(std::string_view field, float value) {
    // A name without a range is accepted with any value.
    if (const TuningRange* r = FindTuningRange(field)) Check(*r, value, "");
}

void CheckTuningRange(std::string_view field, int value) {
    if (const TuningRange* r = FindTuningRange(field)) Check(*r, static_cast<float>(value), "");
}

void CheckTuningRange(std::string_view field, const eng::Vec3& value) {
    if (const TuningRange* r = FindTuningRange(field))
        for (int i = 0; i < 3; ++i) {
            // The leading bracket tells ReadFields to join key and index without a dot, as in
            // "key[1]".
            std::string at = "[";
            at += std::to_string(i);
            at += ']';
            Check(*r, value[i], at);
        }
}

}  // namespace Torvane
