/*
 * Decides which computer karts stand on the grid and what a time trial, a cup race or the day's
 * challenge adds to the scene. FieldOfRace works on data alone, so the scene can ask for the field
 * before any kart exists. AddRaceMode comes after the track and the player's kart, because it
 * switches off coins already laid out and hangs its parts on that kart. Both branch on the plan's
 * kind, and a plain race keeps the layout's karts and gets no extra object.
 */
#include "content/scenes/RaceModes.h"

#include "content/scenes/GhostKart.h"
#include "control/ItemCaster.h"
#include "flow/CoinPickup.h"
#include "flow/CupRace.h"
#include "flow/DailyRace.h"
#include "flow/TimeTrial.h"
#include "progress/PlayerPrefsController.h"

namespace content {

std::vector<AiKartSpec> FieldOfRace(const RacePlan& plan, const TrackLayout& layout, const RaceData& data) {
    switch (plan.kind) {
        case RacePlan::Kind::TimeTrial:
            return {};
        case RacePlan::Kind::Cup: {
            // The plan counts cups from 1, so cup 2 reads entry 1; at() throws for a number
            // outside the catalogue.
            const cups::Cup& cup = data.cups.cups.at(static_cast<size_t>(plan.cup - 1));
            std::vector<AiKartSpec> field;
            // Rows of two behind the camera, one in each outer lane, as every grid stands.
            for (size_t i = 0; i < data.cups.field.size(); ++i) {
                const cups::FieldKart& k = data.cups.field[i];
                AiKartSpec s;
                s.vehicle = k.vehicle;
                s.drift = k.drift;
                // The cup scales the whole field: a cup skill of 0.9 and a kart skill of 0.8 give
                // 0.72.
                s.skill = cup.skill * k.skill;
                s.offset = i % 2 ? 3.0f : -3.0f;
                // The integer division puts two karts in a row: karts 0 and 1 stand 8.5 behind,
                // karts 2 and 3 stand 12 behind.
                s.behind = 8.5f + 3.5f * static_cast<float>(i / 2);
                field.push_back(s);
            }
            return field;
        }
        // The day's challenge races against the same karts as a plain race on this layout.
        case RacePlan::Kind::Race:
        case RacePlan::Kind::Daily:
            break;
    }
    return layout.aiKarts;
}

void AddRaceMode(eng::Engine& e, GameplayController& race, const RaceData& data, const BuiltTrack& built,
                 Torvane::Kart* player) {
    const RacePlan& plan = RacePlan::Of(e);
    if (!plan.paysRaceRewards()) {
        // A time trial could be farmed, and a cup pays by its trophy: their races pay nothing, and
        // their coins are not laid out to be picked up for nothing.
        race.rules.winReward = race.rules.failReward = race.rules.longFreeRoamReward = 0;
        race.rules.coinReward = 0;
        for (CoinPickup* coin : e.FindObjectsOfType<CoinPickup>()) coin->object().SetActive(false);
    }
    // Without a player's kart there is nothing to attach parts to, but the rewards above are
    // already settled by then.
    if (plan.kind == RacePlan::Kind::Race || !player) return;
    auto* progress = player->GetComponent<Torvane::RouteProgress>();
    eng::SceneObject& parts = e.CreateObject("RaceMode");
    switch (plan.kind) {
        case RacePlan::Kind::TimeTrial: {
            auto& recorder = player->object().AddComponent<GhostRecorder>();
            recorder.kart = player;
            recorder.progress = progress;
            // The race controller copies the choices only when the scene is created: read them here.
            const PlayerPrefsController& prefs = *PlayerPrefsController::instance(e);
            auto& trial = parts.AddComponent<TimeTrial>();
            // Mode 1 is the arena, which has a key of its own; the stored level plays no part
            // there.
            trial.level = prefs.currentMode == 1 ? ghosts::kArena : prefs.currentLevel;
            trial.vehicle = prefs.currentPlayer;
            trial.player = progress;
            trial.recorder = &recorder;
            // The ghost drives the vehicle the player chose. Vehicles count from 1 here, so
            // vehicle 3 reads entry 2.
            trial.ghostPlayer = &BuildGhostKart(e, data.vehicles.at(static_cast<size_t>(trial.vehicle - 1)));
            break;
        }
        case RacePlan::Kind::Cup: {
            auto& cup = parts.AddComponent<CupRace>();
            cup.route = built.route;
            cup.player = progress;
            // Only the address is kept, so the race data has to outlive this component.
            cup.catalog = &data.cups;
            cup.difficulty = PlayerPrefsController::instance(e)->difficulty;
            break;
        }
        case RacePlan::Kind::Daily: {
            auto& daily = parts.AddComponent<DailyRace>();
            daily.player = progress;
            daily.caster = player->GetComponent<Torvane::ItemCaster>();
            daily.challenge = plan.challenge;
            break;
        }
        case RacePlan::Kind::Race:
            break;
    }
}

}  // namespace content
