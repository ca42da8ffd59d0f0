#pragma once
// Usable items: shared scene components that karts hold by reference, with ammo.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace Torvane {

class Kart;

// Copied on every hand-over.
struct ItemCastProperties {
    eng::Ref<Kart> castKart;
    std::vector<eng::Ref<Kart>> allKarts;
    eng::Vec3 castKartVelocity{0.0f};
    eng::Vec3 castPoint{0.0f};
    eng::Quat castRotation{1, 0, 0, 0};
    eng::Vec3 castDirection{0.0f};
    float castSpeed = 0;
    eng::Ref<eng::Collider> castCollider;
};

class Item : public eng::Component {
public:
    std::string itemName = "Item";
    ItemCastProperties castProps;
    std::vector<eng::Ref<Kart>> allKarts;

    virtual void Activate(ItemCastProperties props);
    virtual void Deactivate() {}

protected:
    void OnCreate() override;
};

// Boosts the kart that casts it.
class BoostItem : public Item {
public:
    float boostAmount = 1;
    float boostForce = 1;
    void Activate(ItemCastProperties props) override;
};

// Launches a projectile from the casting kart.
class ProjectileItem : public Item {
public:
    eng::Template itemPrefab;
    eng::Ref<eng::SceneObject> spawnedItem;
    eng::Vec3 spawnOffset{0.0f};
    void Activate(ItemCastProperties props) override;
    void Deactivate() override;
};

// The scene's list of items.
class ItemManager : public eng::Component {
public:
    std::vector<eng::Ref<Item>> items;
    // Matches the item name or its object's name, ignoring case.
    Item* GetItem(const std::string& itemName) const;
    Item* GetRandomItem() const;

protected:
    void OnCreate() override;
};

}  // namespace Torvane
