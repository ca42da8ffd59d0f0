/*
 * Builds the cup catalog and the daily challenge catalog from JSON. The caller passes in how many
 * levels and vehicles there are, and the parsers hold references and array lengths to those
 * counts. Small helpers do the range checks and fail on the reader of the offending element, which
 * puts the error at the right place. Lists that must not be empty are checked after their loop,
 * once the elements have been read.
 */
#include "content/data/ModeData.h"

#include <set>

namespace content {

using eng::JsonReader;

namespace {

std::string Range(int lo, int hi) {
    return std::to_string(lo) + ".." + std::to_string(hi);
}

int IntWithin(const JsonReader& r, int lo, int hi) {
    const int v = r.AsInt();
    if (v < lo || v > hi) r.Fail("must lie within " + Range(lo, hi) + ", got " + std::to_string(v));
    return v;
}

// A factor left out is 1, which changes nothing when multiplied in.
float Factor(const JsonReader& r, std::string_view key, float lo, float hi) {
    const float v = r.Float(key, 1.0f);
    if (!(v >= lo && v <= hi))
        r[key].Fail("must lie within " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

// An array of exactly `count` numbers within lo..hi.
std::vector<float> Numbers(const JsonReader& r, int count, const char* what, const char* of, float lo,
                           float hi) {
    // The length is checked before the elements, so a short or long array is reported as such and
    // the result has exactly `count` entries.
    if (!r.IsArray() || static_cast<int>(r.size()) != count)
        r.Fail(std::string("must give ") + what + " " + std::to_string(count) + " " + of);
    std::vector<float> out;
    for (const JsonReader& e : r.Elements()) {
        const float v = e.AsFloat();
        // The negated form turns away NaN too.
        if (!(v >= lo && v <= hi))
            e.Fail("must lie within " + eng::Json(lo).dump() + ".." + eng::Json(hi).dump() + ", got " +
                   e.value().dump());
        out.push_back(v);
    }
    return out;
}

}  // namespace

cups::Catalog ParseCups(const std::string& file, const eng::Json& json, int levels, int vehicles) {
    JsonReader top(file, json);
    top.AllowKeys({"points", "trophyCoins", "field", "cups"});
    cups::Catalog c;
    // Larger than the 100 a place may give, so first place passes the order check below.
    int previous = 1 << 30;
    for (const JsonReader& p : top["points"].Elements()) {
        const int v = IntWithin(p, 0, 100);
        // Equal points are allowed: 10, 8, 8 passes, while 10, 8, 9 fails at the 9.
        if (v > previous) p.Fail("must not be more than the place before, got " + std::to_string(v));
        c.points.push_back(previous = v);
    }
    if (c.points.empty()) top["points"].Fail("must give the first place's points at least");
    const JsonReader coins = top["trophyCoins"];
    // The size must be settled before the loop below indexes three elements. Their order is the
    // order of the amounts in trophyCoins.
    if (!coins.IsArray() || coins.size() != 3) coins.Fail("must be three amounts: bronze, silver, gold");
    for (size_t i = 0; i < 3; ++i) c.trophyCoins[i] = IntWithin(coins[i], 0, 100000);
    for (const JsonReader& k : top["field"].Elements()) {
        k.AllowKeys({"vehicle", "drift", "skill"});
        cups::FieldKart f;
        // Vehicles count from 1 here: with 6 of them, 1 to 6 pass and 0 fails. RivalInfo::vehicle
        // counts from 0, so the two can't be exchanged without a shift.
        f.vehicle = IntWithin(k["vehicle"], 1, vehicles);
        f.drift = k.Bool("drift", false);
        f.skill = Factor(k, "skill", 0.5f, 1.5f);
        c.field.push_back(f);
    }
    if (c.field.empty()) top["field"].Fail("must hold at least one kart");
    std::set<std::string> names;
    for (const JsonReader& r : top["cups"].Elements()) {
        r.AllowKeys({"name", "environment", "levels", "skill"});
        cups::Cup cup;
        cup.name = r.String("name");
        if (cup.name.empty()) r["name"].Fail("must not be empty");
        if (!names.insert(cup.name).second) r["name"].Fail("repeats \"" + cup.name + "\"");
        cup.environment = IntWithin(r["environment"], 1, 2);
        // The lower bound is 0 because that number is the arena; tracks run from 1 up to and
        // including `levels`.
        for (const JsonReader& l : r["levels"].Elements()) cup.levels.push_back(IntWithin(l, 0, levels));
        if (cup.levels.empty()) r["levels"].Fail("must name at least one track (0 is the arena)");
        cup.skill = Factor(r, "skill", 0.5f, 1.5f);
        c.cups.push_back(std::move(cup));
    }
    if (c.cups.empty()) top["cups"].Fail("must hold at least one cup");
    return c;
}

daily::Catalog ParseDaily(const std::string& file, const eng::Json& json, int levels, int vehicles) {
    JsonReader top(file, json);
    top.AllowKeys({"parSeconds", "vehiclePace"});
    daily::Catalog c;
    c.levels = levels;
    c.vehicles = vehicles;
    // The length must match the level count exactly, so adding a level means adding a par time to
    // the file or the parse fails. The same holds for vehicles and their pace below.
    c.parSeconds = Numbers(top["parSeconds"], levels, "one time for each of the", "levels", 10, 600);
    c.vehiclePace = Numbers(top["vehiclePace"], vehicles, "one factor for each of the", "vehicles", 0.5f, 2);
    return c;
}

}  // namespace content
