/*
 * Gathers the route trackers in the scene at start, then checks in each late frame whether the
 * player has finished. The first time that holds, it ranks the field, adds the ranking to the
 * engine-wide race plan and, once the last race is scored, works out the trophy. The scored flag
 * in result_ keeps this to one pass.
 */
#include "flow/CupRace.h"

#include <algorithm>

#include "platform/store/SettingsStore.h"
#include "progress/PlayerPrefsController.h"
#include "progress/RacePlan.h"

void CupRace::OnStart() {
    if (!route) route = engine().FindObjectOfType<Torvane::RaceRoute>();
    for (Torvane::RouteProgress* p : engine().FindObjectsOfType<Torvane::RouteProgress>())
        field_.emplace_back(p);
}

std::vector<std::string> CupRace::Order() const {
    struct Place {
        std::string name;
        int finished;  // its index among the finishes, or a large number
        float progress;
    };
    std::vector<Place> places;
    const Torvane::RaceRoute* r = route.get();
    for (const auto& ref : field_) {
        const Torvane::RouteProgress* p = ref.get();
        if (!p) continue;
        // 1 << 20 sorts an unfinished kart behind the finish indices: one that crossed second (1)
        // beats it whatever its progress, and two unfinished karts tie here and compare by
        // progress.
        Place place{p->object().name(), 1 << 20, p->progress};
        if (r)
            for (size_t i = 0; i < r->finishes.size(); ++i)
                if (r->finishes[i].kart == place.name) place.finished = static_cast<int>(i);
        places.push_back(place);
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        if (a.finished != b.finished) return a.finished < b.finished;
        return a.progress > b.progress;
    });
    std::vector<std::string> order;
    for (const Place& p : places) order.push_back(p.name);
    return order;
}

void CupRace::OnLateFrame() {
    if (!result_.scored && player && player->finished) Score();
}

void CupRace::Score() {
    // Set before the early return, so a race outside a cup isn't tried again every frame.
    result_.scored = true;
    RacePlan& plan = RacePlan::Of(engine());
    if (plan.kind != RacePlan::Kind::Cup || !catalog) return;
    result_.order = Order();
    // A race scores once, however often its scene is loaded.
    if (plan.scoredRaces <= plan.cupRace) {
        plan.standings.AddRace(*catalog, result_.order, player->object().name());
        // With cupRace 1 this stores 2, so a replay finds 2 <= 1 false and adds nothing.
        plan.scoredRaces = plan.cupRace + 1;
    }
    // Cups count from 1: cup 1 is cups[0].
    const size_t races = catalog->cups.at(static_cast<size_t>(plan.cup - 1)).levels.size();
    result_.last = plan.scoredRaces >= static_cast<int32_t>(races);
    if (!result_.last) return;
    result_.trophy = cups::TrophyFor(plan.standings.PlayerRank());
    auto* store = engine().TryService<eng::SettingsStore>();
    auto prefs = PlayerPrefsController::instance(engine());
    if (store && prefs)
        result_.award = cups::AwardTrophy(*prefs, *store, *catalog, plan.cup, difficulty, result_.trophy);
}
