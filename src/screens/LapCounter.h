#pragma once
// The player's lap on a race of more than one ("圈 1/2" beside the place), and a notice as the
// last lap begins. A one-run race shows neither.
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace Torvane {
class RouteProgress;
}

namespace screens {

class LapCounter : public eng::Component {
public:
    eng::Ref<eng::Text> lapText;
    eng::Ref<eng::SceneObject> lapBox;         // hidden on a one-run race
    eng::Ref<eng::SceneObject> lastLapNotice;  // shown for noticeSeconds as the last lap begins
    float noticeSeconds = 2.5f;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    eng::Ref<Torvane::RouteProgress> player_;
    int shownLap_ = -1;
    float noticeLeft_ = 0;
};

}  // namespace screens
