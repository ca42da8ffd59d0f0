#pragma once
// A race kart as the game builds it: the standard kart tree with the vehicle's tuning, model,
// wheels, item caster and (for the player's vehicles) the rider switcher.
#include <functional>
#include <string>
#include <vector>

#include "content/data/GameData.h"
#include "kart/KartFixture.h"
#include "kart/KartPresets.h"
#include "progress/Upgrades.h"

namespace content {

struct GameKartOptions {
    std::string name;
    const VehicleInfo* vehicle = nullptr;
    const Torvane::KartPresetSet* presets = nullptr;
    float skill = 1;            // multiplies the tuned top speed (computer karts)
    upgrades::Levels upgrades;  // the garage's upgrades of this vehicle (the player's)
    std::string tag;            // "Player" or "AiCar"; also on the rotator, whose collider enters triggers
    // Riders: all animals for a player's vehicle (an AnimalControl picks one), or one for a computer kart.
    std::vector<const AnimalInfo*> riders;
    bool animalControl = false;
    // Runs last, inside the creation batch (tools that tune a kart beyond its presets).
    std::function<void(Torvane::StandardKart&)> configure;
    const eng::Color* bodyColor = nullptr;  // the garage's paint, else the vehicle's own colour
};

Torvane::StandardKart BuildGameKart(eng::Engine& engine, const GameKartOptions& options,
                                    eng::Transform* parent);

// The physics shape of every game kart.
Torvane::StandardKartOptions GameKartShape();

}  // namespace content
