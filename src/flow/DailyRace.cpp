/*
 * Counts the player's casts through a listener, then at the finish fills one result, tests it
 * against the challenge and pays. The caster has to be set before OnStart, or the count stays 0.
 * The finished flag makes the evaluation run once.
 */
#include "flow/DailyRace.h"

#include "flow/GameplayController.h"
#include "platform/store/SettingsStore.h"
#include "progress/PlayerPrefsController.h"

void DailyRace::OnStart() {
    if (Torvane::ItemCaster* c = caster.get()) c->castEvent.AddListener([this] { ++itemsUsed_; });
}

void DailyRace::OnLateFrame() {
    if (!outcome_.finished && player && player->finished) Finish();
}

void DailyRace::Finish() {
    Outcome& o = outcome_;
    o.finished = true;
    const Torvane::RouteProgress& me = *player;
    o.result.finished = true;
    o.result.seconds = me.finishTime;
    o.result.itemsUsed = itemsUsed_;
    if (GameplayController* race = GameplayController::instance(engine()).get()) {
        o.result.level = race->currentLevel;
        o.result.vehicle = race->currentPlayer;
    }
    // First over the line: the route keeps the finishes in the order they came.
    if (const Torvane::RaceRoute* r = me.route.get())
        o.result.won = !r->finishes.empty() && r->finishes.front().kart == me.object().name();
    o.met = daily::Met(challenge, o.result);
    auto* store = engine().TryService<eng::SettingsStore>();
    auto prefs = PlayerPrefsController::instance(engine());
    // Without storage the outcome still says whether the goal was met, but coins stays 0.
    if (!store || !prefs) return;
    // Read before Pay, so it shows the state before this race's payment.
    o.doneBefore = daily::Done(*store, challenge.date);
    if (o.met) o.coins = daily::Pay(*prefs, *store, challenge);
}
