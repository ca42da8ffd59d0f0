#pragma once
// A panel that comes in instead of popping up: each time it is shown it fades in and grows to its
// size over `seconds` of real time, so a paused game's panels come in too. Only its drawing
// changes: its buttons take touches at their place from the first frame.
//
//   dialog.AddComponent<eng::UiAppear>();   // 0.15 s from 94 % and clear
#include "platform/core/Component.h"

namespace eng {

class UiAppear : public Component {
public:
    float seconds = 0.15f;
    float fromScale = 0.94f;
    float fromAlpha = 0;

    // Where the entrance is now (1: done).
    float progress() const { return progress_; }
    float alpha() const;
    float scale() const;
    // Comes in again from the start (as when shown).
    void Restart() { progress_ = 0; }

protected:
    void OnEnable() override { Restart(); }
    void OnFrame() override;

private:
    // Eased: quick at first, settling at the end.
    float Eased() const;
    float progress_ = 1;
};

}  // namespace eng
