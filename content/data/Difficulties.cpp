/*
 * Turns the difficulty JSON into a table with one tuning entry per difficulty. Loading reads the
 * file and hands it to the parser, which checks the keys of each object and sends the numbers
 * through a shared range check. An optional field that is left out takes its struct's default, and
 * a bad one is reported through the reader of that field, so the error can name it.
 */
#include "content/data/Difficulties.h"

#include <cstdio>

namespace content {

namespace {

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

float Within(const eng::JsonReader& r, std::string_view key, float fallback, float lo, float hi) {
    const float v = r.Float(key, fallback);
    // Negated so that a NaN, which fails both comparisons, is rejected as well.
    if (!(v >= lo && v <= hi))
        r[key].Fail("must lie within " + Num(lo) + ".." + Num(hi) + ", got " + r[key].value().dump());
    return v;
}

CatchUpTuning ReadCatchUp(const eng::JsonReader& r) {
    r.RequireObject();
    r.AllowKeys({"aheadFrom", "aheadFull", "easeOff", "behindFrom", "behindFull", "push"});
    CatchUpTuning c;
    // The object's mere presence switches catch-up on: an empty {} gives it with the default
    // distances and shares.
    c.on = true;
    c.aheadFrom = Within(r, "aheadFrom", c.aheadFrom, 0, 10000);
    c.aheadFull = Within(r, "aheadFull", c.aheadFull, 0, 10000);
    c.easeOff = Within(r, "easeOff", c.easeOff, 0, 0.5f);
    c.behindFrom = Within(r, "behindFrom", c.behindFrom, 0, 10000);
    c.behindFull = Within(r, "behindFull", c.behindFull, 0, 10000);
    c.push = Within(r, "push", c.push, 0, 0.5f);
    // Compared after defaults are filled in: aheadFrom 150 without aheadFull meets the default 120
    // and fails. Equality fails too, so the linear stretch between them has a length above zero.
    if (c.aheadFull <= c.aheadFrom)
        r["aheadFull"].Fail("must lie beyond aheadFrom (" + Num(c.aheadFrom) + ")");
    if (c.behindFull <= c.behindFrom)
        r["behindFull"].Fail("must lie beyond behindFrom (" + Num(c.behindFrom) + ")");
    return c;
}

}  // namespace

DifficultyTable ParseDifficulties(const std::string& file, const eng::Json& json) {
    eng::JsonReader top(file, json);
    top.AllowKeys({"difficulties"});
    const eng::JsonReader all = top["difficulties"];
    all.RequireObject();
    all.AllowKeys({"easy", "normal", "hard"});
    DifficultyTable table;
    for (Difficulty d : difficulty::kAll) {
        const eng::JsonReader r = all[difficulty::Name(d)];
        r.RequireObject();
        r.AllowKeys({"speed", "catchUp", "startBoostChance"});
        // Must stay the same index as in DifficultyTable::operator[], which reads this slot back.
        DifficultyTuning& t = table.byNumber[static_cast<size_t>(difficulty::Number(d) - 1)];
        t.speed = Within(r, "speed", 1, 0.5f, 1.5f);
        if (r.Has("catchUp")) t.catchUp = ReadCatchUp(r["catchUp"]);
        t.startBoostChance = Within(r, "startBoostChance", t.startBoostChance, 0, 1);
    }
    return table;
}

DifficultyTable LoadDifficulties(const std::string& path) {
    return ParseDifficulties(path, eng::ReadJsonFile(path));
}

}  // namespace content
