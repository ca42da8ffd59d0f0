#pragma once
// The stage behind the main menu and the garage: a slowly turning turntable with every vehicle and
// animal model on it (the screens choose which one shows), a light and the orbit camera.
#include <memory>
#include <string>
#include <vector>

#include "content/data/GameData.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/ui/Widgets.h"

class SelectionCamera;

namespace content {

struct Showroom {
    std::vector<eng::SceneObject*> vehicles;                    // in the order of the vehicle list
    std::vector<std::shared_ptr<eng::Material>> bodyMaterials;  // one per vehicle, its own
    std::vector<eng::SceneObject*> animals;                     // in the order of the animal list
    std::vector<eng::SceneObject*> mounts;                      // per vehicle: the kart a lone rider sits in
    SelectionCamera* camera = nullptr;
};

// Seats a rider shown without a vehicle (the animal page) in a kart: the one chosen for the race
// (the store's `currentPlayer`), else the first.
class RiderKart : public eng::Component {
public:
    std::vector<eng::Ref<eng::SceneObject>> vehicles, riders, karts;  // karts: one per vehicle

protected:
    void OnLateFrame() override;
};

// Names the model on show: the label of the first active model of the list.
class ModelCaption : public eng::Component {
public:
    struct Entry {
        eng::Ref<eng::SceneObject> model;
        std::string label;
    };
    std::vector<Entry> entries;
    eng::Ref<eng::Text> text;

protected:
    void OnLateFrame() override;
};

Showroom BuildShowroom(eng::Engine& engine, const std::vector<VehicleInfo>& vehicles,
                       const std::vector<AnimalInfo>& animals);

}  // namespace content
