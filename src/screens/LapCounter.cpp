/*
 * Start-up keeps the player's route progress only when the route has more than one lap, so on a
 * one-run race the frame update returns at once. The lap text follows by a comparison each frame;
 * the notice is raised by the lapStarted event and lowered by the frame update's countdown.
 */
#include "screens/LapCounter.h"

#include <string>

#include "control/RaceLink.h"
#include "control/RaceRoute.h"

namespace screens {

void LapCounter::OnStart() {
    if (eng::SceneObject* notice = lastLapNotice.get()) notice->SetActive(false);
    const Torvane::RaceLink* race = Torvane::RaceLink::instance(engine()).get();
    Torvane::RouteProgress* p =
        race && race->player ? race->player->GetComponent<Torvane::RouteProgress>() : nullptr;
    const Torvane::RaceRoute* route = p ? p->route.get() : nullptr;
    const bool laps = route && route->laps > 1;
    if (eng::SceneObject* box = lapBox.get()) box->SetActive(laps);
    if (!laps) return;
    player_ = p;
    p->lapStarted.AddListener(*this, [this](int lap) {
        const Torvane::RouteProgress* mine = player_.get();
        // On a route of three laps only the event carrying 3 passes; 1 and 2 leave the notice
        // hidden.
        if (mine && mine->route && lap == mine->route->laps && lastLapNotice) {
            lastLapNotice->SetActive(true);
            noticeLeft_ = noticeSeconds;
        }
    });
}

void LapCounter::OnFrame() {
    const Torvane::RouteProgress* p = player_.get();
    if (!p || !p->route) return;
    if (p->lap != shownLap_ && lapText) {
        shownLap_ = p->lap;
        lapText->text = "圈 " + std::to_string(p->lap) + "/" + std::to_string(p->route->laps);
    }
    if (noticeLeft_ > 0) {
        noticeLeft_ -= engine().time().frameTime();
        if (noticeLeft_ <= 0 && lastLapNotice) lastLapNotice->SetActive(false);
    }
}

}  // namespace screens
