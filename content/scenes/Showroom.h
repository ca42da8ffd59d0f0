#pragma once
// The stage behind the main menu and the garage: a slowly turning turntable with every vehicle and
// animal model on it (the screens choose which one shows), a light and the orbit camera.
#include <memory>
#include <vector>

#include "content/data/GameData.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"

class SelectionCamera;

namespace content {

struct Showroom {
    std::vector<eng::SceneObject*> vehicles;                    // in the order of the vehicle list
    std::vector<std::shared_ptr<eng::Material>> bodyMaterials;  // one per vehicle, its own
    std::vector<eng::SceneObject*> animals;                     // in the order of the animal list
    SelectionCamera* camera = nullptr;
};

Showroom BuildShowroom(eng::Engine& engine, const std::vector<VehicleInfo>& vehicles,
                       const std::vector<AnimalInfo>& animals);

}  // namespace content
