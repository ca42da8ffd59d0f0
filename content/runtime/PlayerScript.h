#pragma once
// A timed script of the player's controls, for runs anyone can repeat: held throttle, brake,
// steering, drift and boost, and presses of the race screen's buttons by name.
//
//   {"script": [{"t": 0, "accel": 1}, {"t": 4.5, "steer": -1}, {"t": 6, "press": "pause"},
//               {"t": 7, "press": "resume"}, {"t": 9, "press": "missile3"}, {"t": 9.1, "press": "item"}]}
//
// `t` counts seconds of frames since the race scene loaded, paused ones included, so a script can
// resume what it paused. Held inputs stay until changed, as a finger on a button would; a press
// taps the named button if it is there to tap (shown and usable), exactly like a finger.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/ui/Widgets.h"

namespace content {

struct PlayerScriptEntry {
    double t = 0;
    std::optional<float> accel, brake, steer;
    std::optional<bool> drift, boost;
    std::string press;  // empty, or one of kPlayerScriptPresses
};

// The race buttons a script can press.
inline constexpr const char* kPlayerScriptPresses[] = {"item",   "missile1", "missile2", "missile3", "pause",
                                                       "resume", "retry",    "home",     "end",      "reset"};

struct PlayerScript {
    std::string file;
    std::vector<PlayerScriptEntry> entries;  // by time; equal times keep the file's order
};

// Throws eng::DataError "FILE: path.to.key: what is wrong".
PlayerScript LoadPlayerScript(const std::string& path);
PlayerScript ParsePlayerScript(const std::string& file, const eng::Json& doc);

// The first shown and usable button with this object name, or nullptr (several panels have a
// retry and a home).
eng::Button* UsableButton(eng::Engine& engine, const std::string& name);

// Plays a script into the race's controls.
class PlayerScriptPlayer {
public:
    explicit PlayerScriptPlayer(PlayerScript script) : script_(std::move(script)) {}
    // Applies every entry due by `t`. Returns the presses that found no button to tap.
    std::vector<std::string> Advance(eng::Engine& engine, double t);
    bool done() const { return next_ >= script_.entries.size(); }

private:
    PlayerScript script_;
    size_t next_ = 0;
    eng::Ref<eng::Button> held_;  // the item button, tapped: let go of it on the next call
};

}  // namespace content
