/*
 * Counts the active buttons first, then walks the list again to place them, so hidden or destroyed
 * ones take no slot.
 */
#include "screens/ButtonRow.h"

#include "platform/core/SceneObject.h"

namespace screens {

void ButtonRow::Arrange() {
    int shown = 0;
    for (const eng::Ref<eng::UiRect>& b : buttons)
        if (b.get() && b->object().activeSelf()) ++shown;
    // With spacing 300, three buttons start at -300 and two at -150.
    float x = -0.5f * spacing * static_cast<float>(shown - 1);
    for (const eng::Ref<eng::UiRect>& ref : buttons) {
        eng::UiRect* b = ref.get();
        if (!b || !b->object().activeSelf()) continue;
        const eng::Vec2 at(x, y);
        if (b->anchoredPosition != at) b->anchoredPosition = at;
        x += spacing;
    }
}

}  // namespace screens
