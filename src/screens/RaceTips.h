#pragma once
// The first race's tips: how to drive, that drifting fills the reserve, that boost spends it, and
// items. One at a time, each at its moment, in the middle of the view (clear of the driving
// controls); a tap puts it away. The progress store keeps "TipsShown", so they come only once.
#include <vector>

#include "flow/GameplayController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace screens {

// What the player drives with now: the kind of the last deliberate input (a click with a mouse
// present is the desktop's), else touch on a touch-only device, else the keyboard. The first
// race's tips and the controls page speak of it.
enum class InputInUse { Touch, Keyboard, Gamepad };
InputInUse CurrentInput(eng::Engine& engine);

class FirstRaceTips : public eng::Component {
public:
    static constexpr float kShowSeconds = 7;  // race seconds a tip stays unless tapped
    static constexpr float kGapSeconds = 3;   // between one tip and the next
    // The tips in order, two short lines each, naming what the player drives with: the keys,
    // the on-screen buttons, the controller's buttons.
    static const char* const kTips[4];
    static const char* const kTouchTips[4];
    static const char* const kPadTips[4];
    // The first tip instead of the throttle's while auto gas holds it, by InputInUse.
    static const char* const kAutoGasFirstTips[3];
    // The set for the input in use: the last one touched, else touch on a touch-only device.
    static const char* const* TipsFor(eng::Engine& engine);
    // The tip `index` of TipsFor, but for the player's assists.
    static const char* TipFor(eng::Engine& engine, int index);

    eng::Ref<eng::SceneObject> panel;  // shown while a tip is
    // The race's own notices (back on the track, wrong way, the last lap): while one is up a tip
    // gives way, and comes back after it.
    std::vector<eng::Ref<eng::SceneObject>> giveWayTo;
    eng::Ref<eng::Text> text;

    // The tip on screen (-1: none yet, or none any more once all are done).
    int current() const { return shown_ ? next_ - 1 : -1; }
    // Puts the tip away; the next one follows after kGapSeconds.
    void Dismiss();

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    bool Due() const;
    bool NoticeUp() const;
    void Show();

    bool active_ = false;  // this race shows tips
    bool shown_ = false;
    int next_ = 0;
    float clock_ = 0;  // scaled seconds since the race scene started
    float since_ = 0;  // since the last tip was shown or put away
};

// The tip panel on the race canvas and its component.
FirstRaceTips& AddFirstRaceTips(eng::Engine& e, eng::Transform& canvas);

}  // namespace screens
