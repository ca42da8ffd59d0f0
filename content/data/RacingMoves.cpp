/*
 * Reads the tuning of the start boost and the slipstream. The parser starts from a fully defaulted
 * struct and overwrites only what the file gives, each number being checked against fixed limits
 * on the way. An unknown key at either level is refused, so a misspelt field can't pass as a
 * default.
 */
#include "content/data/RacingMoves.h"

#include <cstdio>

namespace content {

namespace {

float Within(const eng::JsonReader& r, std::string_view key, float fallback, float lo, float hi) {
    const float v = r.Float(key, fallback);
    // NaN fails both comparisons and so ends up here as well.
    if (!(v >= lo && v <= hi)) {
        char range[64];
        std::snprintf(range, sizeof range, "%g..%g", static_cast<double>(lo), static_cast<double>(hi));
        r[key].Fail(std::string("must lie within ") + range + ", got " + r[key].value().dump());
    }
    return v;
}

}  // namespace

RacingMovesTuning ParseRacingMoves(const std::string& file, const eng::Json& json) {
    eng::JsonReader top(file, json);
    top.AllowKeys({"startBoost", "slipstream"});
    RacingMovesTuning t;
    // Without this block the move keeps all its defaults, including on = true; leaving it out does
    // not switch the move off.
    if (top.Has("startBoost")) {
        const eng::JsonReader r = top["startBoost"];
        r.RequireObject();
        r.AllowKeys({"on", "window", "amount"});
        StartBoostTuning& s = t.startBoost;
        // Switching a move off does not skip the checks below: its numbers must still be in range.
        s.on = r.Bool("on", s.on);
        s.window = Within(r, "window", s.window, 0.05f, 3);
        s.amount = Within(r, "amount", s.amount, 0, 10);
    }
    if (top.Has("slipstream")) {
        const eng::JsonReader r = top["slipstream"];
        r.RequireObject();
        r.AllowKeys({"on", "range", "width", "minSpeed", "fillSeconds", "amount"});
        SlipstreamTuning& s = t.slipstream;
        s.on = r.Bool("on", s.on);
        s.range = Within(r, "range", s.range, 2, 50);
        s.width = Within(r, "width", s.width, 0.2f, 10);
        s.minSpeed = Within(r, "minSpeed", s.minSpeed, 0, 100);
        // The lower limit keeps the fill time above zero.
        s.fillSeconds = Within(r, "fillSeconds", s.fillSeconds, 0.1f, 30);
        s.amount = Within(r, "amount", s.amount, 0, 10);
    }
    return t;
}

RacingMovesTuning LoadRacingMoves(const std::string& path) {
    return ParseRacingMoves(path, eng::ReadJsonFile(path));
}

}  // namespace content
