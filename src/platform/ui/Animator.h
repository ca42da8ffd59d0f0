#pragma once
// Named animation flags with the panel fades that react to them. A fade drives the CanvasGroup on
// the same object (added on creation or at the first frame when missing): while its flag is true the group's
// alpha runs from `fromAlpha` to `toAlpha` over `seconds`, and back when the flag turns false. Runs in scaled
// time, so a paused game holds a fade. Deactivating the object resets the flags and the fades,
// as the fader panel expects when it is shown again.
//
//   auto& anim = fader.AddComponent<eng::Animator>();
//   anim.fades.push_back({"IsFadeOut", 1.0f, 0.0f, 1.0f});
//   anim.SetBool("IsFadeOut", true);   // fades the panel out over one second
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace eng {

class Animator : public Component {
public:
    struct Fade {
        std::string flag;
        float fromAlpha = 1;
        float toAlpha = 0;
        float seconds = 1;
        float progress = 0;  // 0 at fromAlpha, 1 at toAlpha
    };
    std::vector<Fade> fades;

    void SetBool(std::string_view name, bool value);
    // False for a flag never set.
    bool GetBool(std::string_view name) const;
    // Advances the fades; the engine calls it each frame with the scaled frame time.
    void Advance(float dt);

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    void Apply();
    void EnsureGroup();
    std::vector<std::pair<std::string, bool>> flags_;
};

}  // namespace eng
