#pragma once
// The race's items: the boost, three kinds of missile with their templates, the tally of their
// casts and hits, and the explosion a missile leaves where it ends.
#include "control/Item.h"
#include "control/ProjectileKeeping.h"
#include "platform/core/Engine.h"

namespace content {

struct RaceItems {
    Torvane::BoostItem* boost = nullptr;
    Torvane::ProjectileItem* missiles[3] = {};
    Torvane::ProjectileTally* tally = nullptr;  // the race sets its route once the track is built
};

// The item manager's object with one child per item.
RaceItems BuildRaceItems(eng::Engine& e);
eng::Template ExplosionTemplate();

}  // namespace content
