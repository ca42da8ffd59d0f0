#pragma once
// What the kind of race (progress/RacePlan.h) changes in the race scene: who races, and the parts
// a time trial, a cup race or the day's challenge adds to it.
#include <vector>

#include "content/scenes/RaceData.h"
#include "content/scenes/TrackContent.h"
#include "flow/GameplayController.h"
#include "progress/RacePlan.h"

namespace content {

// The computer karts of this race: the layout's own, none in a time trial, the cup's field in a
// cup (the same karts on every track of it).
std::vector<AiKartSpec> FieldOfRace(const RacePlan& plan, const TrackLayout& layout, const RaceData& data);

// After the karts are built: the ghost, the recorder and the trial of a time trial, the scoring of
// a cup race, the check of the day's challenge. Nothing for a plain race.
void AddRaceMode(eng::Engine& engine, GameplayController& race, const RaceData& data, const BuiltTrack& built,
                 Torvane::Kart* player);

}  // namespace content
