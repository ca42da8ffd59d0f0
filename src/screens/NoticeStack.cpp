/*
 * Recomputes the whole stack on each late frame, so when a notice is shown, hidden or resized,
 * those above it move without being told.
 */
#include "screens/NoticeStack.h"

#include "platform/core/SceneObject.h"

namespace screens {

void NoticeStack::Arrange() {
    // The notices' parent spans the screen; positions are canvas units from its centre.
    float y = bottom;
    if (const eng::UiRect* ref = above.get(); ref && ref->object().activeInHierarchy()) {
        const eng::UiRect* parent = ref->transform().parent()
                                        ? ref->transform().parent()->object().GetComponent<eng::UiRect>()
                                        : nullptr;
        const float scale = ref->scale();
        // Screen distances are divided by the scale to get canvas units: a top at 300, a centre at
        // 540 and a scale of 2 give -120, and a gap of 8 makes it -112.
        if (parent && scale > 0)
            y = (ref->ScreenRect().max.y - parent->ScreenRect().center().y) / scale + gap;
    }
    for (const eng::Ref<eng::UiRect>& ref : notices) {
        eng::UiRect* r = ref.get();
        // A hidden notice takes no height, so those after it close up.
        if (!r || !r->object().activeSelf()) continue;
        const eng::Vec2 centre(0.5f, 0.5f), stand(0.5f, 0.0f), at(0, y);
        if (r->anchorMin != centre || r->anchorMax != centre || r->pivot != stand ||
            r->anchoredPosition != at) {
            r->anchorMin = r->anchorMax = centre;
            r->pivot = stand;
            r->anchoredPosition = at;
        }
        y += r->sizeDelta.y + gap;
    }
}

}  // namespace screens
