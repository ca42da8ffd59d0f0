/*
 * Works out the lamps afresh from the countdown text in each late frame, so a hidden counter, any
 * other text or a missing controller turns them off.
 */
#include "flow/StartLights.h"

#include <algorithm>

#include "flow/GameplayController.h"
#include "platform/ui/Widgets.h"

void StartLights::OnLateFrame() {
    lit = 0;
    go = false;
    if (const GameplayController* race = GameplayController::instance(engine()).get()) {
        const eng::Text* counter = race->CounterText.get();
        if (counter && counter->object().activeInHierarchy()) {
            const std::string& t = counter->text;
            go = t == "GO!";
            lit = go ? static_cast<int>(lamps.size()) : t == "3" ? 1 : t == "2" ? 2 : t == "1" ? 3 : 0;
            // With two lamps, "1" asks for 3 and gets 2.
            lit = std::min(lit, static_cast<int>(lamps.size()));
        }
    }
    for (size_t i = 0; i < lamps.size(); ++i)
        if (lamps[i]) lamps[i]->color = static_cast<int>(i) < lit ? (go ? green : red) : off;
}
