/*
 * Turns a JSON script into time-ordered entries and replays them against the running race. Parsing
 * checks ranges and button names up front, so playback uses the entries without checking them
 * again. Each Advance call moves a cursor through the sorted list, writing held inputs into the
 * engine's shared ControlState and tapping buttons found by object name. The cursor only moves
 * forward, so passing an earlier time replays nothing.
 */
#include "content/runtime/PlayerScript.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "control/InputManager.h"

namespace content {

namespace {

using eng::JsonReader;

constexpr double kLongestScript = 3600;  // seconds

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

float InRange(const JsonReader& r, float lo, float hi) {
    const float v = r.AsFloat();
    if (v < lo || v > hi) r.Fail("must lie within " + Num(lo) + ".." + Num(hi) + ", got " + r.value().dump());
    return v;
}

// The race screen's button a press taps.
const char* ButtonFor(const std::string& press) {
    // Keep in step with kPlayerScriptPresses: this table decides which names are accepted, that
    // list is what the error message offers.
    static constexpr struct {
        const char* press;
        const char* button;
    } kButtons[] = {{"item", "ItemButton"},         {"missile1", "MissileButton1"},
                    {"missile2", "MissileButton2"}, {"missile3", "MissileButton3"},
                    {"pause", "PauseButton"},       {"resume", "ResumeButton"},
                    {"retry", "RetryButton"},       {"home", "HomeButton"},
                    {"end", "EndButton"},           {"reset", "ResetButton"}};
    for (const auto& b : kButtons)
        if (press == b.press) return b.button;
    return nullptr;
}

PlayerScriptEntry ReadEntry(const JsonReader& r) {
    r.AllowKeys({"t", "accel", "brake", "steer", "drift", "boost", "press"});
    PlayerScriptEntry e;
    e.t = InRange(r["t"], 0, static_cast<float>(kLongestScript));
    // An absent key leaves the optional empty, so Advance does not touch that control; an explicit
    // 0 does overwrite it.
    if (r.Has("accel")) e.accel = InRange(r["accel"], 0, 1);
    if (r.Has("brake")) e.brake = InRange(r["brake"], 0, 1);
    if (r.Has("steer")) e.steer = InRange(r["steer"], -1, 1);
    if (r.Has("drift")) e.drift = r["drift"].AsBool();
    if (r.Has("boost")) e.boost = r["boost"].AsBool();
    if (r.Has("press")) {
        e.press = r["press"].AsString();
        // Advance hands ButtonFor's result straight to a std::string parameter, which must not be
        // null, so unknown names have to be stopped here.
        if (!ButtonFor(e.press)) {
            std::string names;
            for (const char* p : kPlayerScriptPresses) names += std::string(names.empty() ? "" : ", ") + p;
            r["press"].Fail("unknown button \"" + e.press + "\" (" + names + ")");
        }
    }
    return e;
}

}  // namespace

eng::Button* UsableButton(eng::Engine& engine, const std::string& name) {
    for (eng::Button* b : engine.FindObjectsOfType<eng::Button>())
        if (b->object().name() == name && b->IsInteractable()) return b;
    return nullptr;
}

PlayerScript ParsePlayerScript(const std::string& file, const eng::Json& doc) {
    JsonReader top(file, doc);
    top.AllowKeys({"script", "description"});
    PlayerScript s;
    s.file = file;
    for (const JsonReader& e : top["script"].Elements()) s.entries.push_back(ReadEntry(e));
    // Advance stops at the first entry not yet due, so an unsorted one would hold up those behind
    // it. Stability lets the later of two entries with equal times win.
    std::stable_sort(s.entries.begin(), s.entries.end(),
                     [](const PlayerScriptEntry& a, const PlayerScriptEntry& b) { return a.t < b.t; });
    return s;
}

PlayerScript LoadPlayerScript(const std::string& path) {
    return ParsePlayerScript(path, eng::ReadJsonFile(path));
}

std::vector<std::string> PlayerScriptPlayer::Advance(eng::Engine& engine, double t) {
    Torvane::ControlState& controls = Torvane::InputManager::controls(engine);
    std::vector<std::string> missed;
    // Runs before any new entry, so an item press lasts from one Advance call to the next.
    if (eng::Button* b = held_.get()) b->Release();
    held_.reset();
    // With entries at 0, 4.5 and 6, a first call at t = 5 applies two and leaves next_ at 2. A
    // late call catches up on everything due, in order.
    for (; next_ < script_.entries.size() && script_.entries[next_].t <= t; ++next_) {
        const PlayerScriptEntry& e = script_.entries[next_];
        // Held controls go where the on-screen buttons put them.
        if (e.accel) controls.accelInput = *e.accel;
        if (e.brake) controls.brakeInput = *e.brake;
        if (e.steer) controls.steerInput = *e.steer;
        if (e.drift) controls.driftButton = *e.drift;
        if (e.boost) controls.boostButton = *e.boost;
        if (e.press.empty()) continue;
        // Looked up at the moment of the press, since usability changes as the race runs. A miss
        // is reported once and not retried, because next_ still advances.
        eng::Button* b = UsableButton(engine, ButtonFor(e.press));
        if (!b) {
            missed.push_back(e.press);
        } else if (e.press == "item") {
            b->Press();
            held_ = b;
        } else {
            engine.Guard([&] { b->Click(); });
        }
    }
    return missed;
}

}  // namespace content
