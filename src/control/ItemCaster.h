#pragma once
// A kart's held item and its ammo; casts on request. Also the item boxes that hand items out.
#include "control/Item.h"
#include "kart/Events.h"
#include "platform/render/MeshRenderer.h"

namespace Torvane {

class ItemCaster : public eng::Component {
public:
    eng::Ref<Kart> kart;
    eng::Ref<eng::Transform> kartTr;
    eng::Ref<eng::Rigidbody> kartRb;
    eng::Ref<eng::Collider> kartCol;  // the collider on the kart's rotator
    eng::Ref<Item> item;
    int ammo = 0;
    float minCastInterval = 0.1f;
    float timeSinceCast = 0;
    SimpleEvent castEvent;

    void Cast();
    // Whether a cast would happen now with ammo in hand: kart present, active, not spinning out,
    // the interval since the last cast passed.
    bool Ready() const;
    // Casts `once` a single time, now, leaving the held item and its ammo as they are. False (and
    // nothing happens) when not Ready().
    bool CastOnce(Item* once);
    void GiveItem(Item* givenItem);
    void GiveItem(Item* givenItem, int ammoCount);
    // Only when `bypass` is set or no ammo is left.
    void GiveItem(Item* givenItem, int ammoCount, bool bypass);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void Launch(Item& what);
};

// An item box: hides for `cooldown` seconds after a kart drives through and gives it an item.
class ItemGiver : public eng::Component {
public:
    eng::Ref<ItemManager> manager;
    eng::Ref<eng::Collider> trig;
    eng::Ref<eng::MeshRenderer> rend;  // the box's visible model
    std::string itemName;              // empty: a random item
    int ammo = 1;
    float cooldown = 1;
    float offTime = 0;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace Torvane
