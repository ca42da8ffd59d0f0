#pragma once
// One garage item, vehicle or animal: its model, paint, lock, price and stat-bar bases. Scene data,
// never stored.
#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

struct PlayerData {
    eng::Ref<eng::SceneObject> player;            // the model, shown while the item is current
    std::shared_ptr<eng::Material> bodyMaterial;  // painted by the colour buttons (vehicles only)
    bool isLocked = false;                        // must be bought before it can be selected
    int32_t price = 0;                            // coins
    float speed = 0;                              // bar bases, 0..1 with the upgrades
    float braking = 0;
    float handling = 0;
};
