/*
 * Moves fades towards or away from their end alpha as named flags switch, and writes the product
 * of their alphas to the CanvasGroup on the same object. Each frame goes through Advance, which
 * steps the progress values and then calls Apply. Creation and disabling call Apply as well, so
 * the group follows the stored progress.
 */
#include "platform/ui/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiRect.h"

namespace eng {

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [n, v] : flags_)
        if (n == name) {
            v = value;
            return;
        }
    flags_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (auto& [n, v] : flags_)
        if (n == name) return v;
    return false;
}

void Animator::OnCreate() {
    EnsureGroup();
    Apply();
}

void Animator::EnsureGroup() {
    if (!fades.empty() && !GetComponent<CanvasGroup>()) object().AddComponent<CanvasGroup>();
}

void Animator::OnFrame() {
    Advance(engine().time().frameTime());
}

void Animator::OnDisable() {
    flags_.clear();
    for (Fade& f : fades) f.progress = 0;
    Apply();
}

void Animator::Advance(float dt) {
    EnsureGroup();
    for (Fade& f : fades) {
        // With seconds 0.5 and dt 0.1 the step is 0.2. A length of zero or less gives 1, which
        // jumps to either end at once.
        float step = f.seconds > 0 ? dt / f.seconds : 1.0f;
        f.progress = math::Clamp01(f.progress + (GetBool(f.flag) ? step : -step));
    }
    Apply();
}

void Animator::Apply() {
    if (fades.empty()) return;
    // Never adds the group: this also runs while the object is torn down.
    CanvasGroup* g = GetComponent<CanvasGroup>();
    if (!g) return;
    // Several fades on one panel multiply.
    float a = 1;
    for (const Fade& f : fades) a *= f.fromAlpha + (f.toAlpha - f.fromAlpha) * f.progress;
    g->alpha = a;
}

}  // namespace eng
