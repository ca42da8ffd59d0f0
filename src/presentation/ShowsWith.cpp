/*
 * Copies the source renderer's enabled flag to the shown one each late frame, writing only when
 * they differ.
 */
#include "presentation/ShowsWith.h"

namespace Torvane {

void ShowsWith::OnStart() {
    if (!shown) shown = GetComponent<eng::MeshRenderer>();
}

void ShowsWith::OnLateFrame() {
    eng::MeshRenderer* from = source.get();
    eng::MeshRenderer* to = shown.get();
    if (!from || !to) return;
    if (to->enabled() != from->enabled()) to->SetEnabled(from->enabled());
}

}  // namespace Torvane
