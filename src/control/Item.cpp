/*
 * Carries out what an item does when it is cast. The base Activate stores the cast's properties in
 * the item, and the boost and projectile versions then work from that stored copy. A manager
 * gathers the items under its own object once, at creation, and hands them out by name or at
 * random.
 */
#include "control/Item.h"

#include <algorithm>
#include <cctype>

#include "control/SpawnedProjectileItem.h"
#include "kart/Kart.h"

namespace Torvane {

void Item::OnCreate() {
    allKarts.clear();
    for (Kart* k : engine().FindObjectsOfType<Kart>()) allKarts.emplace_back(k);
}

void Item::Activate(ItemCastProperties props) {
    // Replaces whatever list came in: the caster leaves it empty, and the karts found at creation
    // go in here.
    props.allKarts = allKarts;
    castProps = std::move(props);
}

void BoostItem::Activate(ItemCastProperties props) {
    // `props` is moved away here, so the code below must read castProps.
    Item::Activate(std::move(props));
    Kart* k = castProps.castKart.get();
    if (k && k->canBoost) {
        k->AddBoost(boostAmount, boostForce);
        k->boostStartEvent.Invoke();
    }
}

void ProjectileItem::Activate(ItemCastProperties props) {
    Item::Activate(std::move(props));
    if (!itemPrefab) return;
    // A caster without a rotator sends an all-zero rotation; spawn upright rather than with NaNs.
    eng::Quat rot = castProps.castRotation;
    // A unit rotation has a squared length of 1, an all-zero one 0, so the tiny threshold catches
    // only the missing rotation.
    if (glm::dot(rot, rot) < 1e-12f) rot = eng::math::kIdentity;
    eng::Vec3 pos = castProps.castPoint + rot * spawnOffset;
    eng::SceneObject& copy = engine().Spawn(itemPrefab, pos, rot);
    // Each cast overwrites this reference, so Deactivate destroys only the latest copy.
    spawnedItem = &copy;
    if (auto* p = copy.GetComponent<SpawnedProjectileItem>()) p->Initialize(castProps);
}

void ProjectileItem::Deactivate() {
    if (eng::SceneObject* s = spawnedItem.get()) {
        engine().Destroy(*s);
        spawnedItem.reset();
    }
}

void ItemManager::OnCreate() {
    items.clear();
    for (Item* i : object().GetComponentsInChildren<Item>()) items.emplace_back(i);
}

namespace {
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Comparing sizes first keeps std::equal from reading past the end of `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// The first match in list order wins; null when nothing matches.
Item* ItemManager::GetItem(const std::string& name) const {
    for (const auto& r : items) {
        Item* i = r.get();
        if (!i) continue;
        if (SameIgnoringCase(i->itemName, name) || SameIgnoringCase(i->object().name(), name)) return i;
    }
    return nullptr;
}

Item* ItemManager::GetRandomItem() const {
    if (items.empty()) return nullptr;
    return items[static_cast<size_t>(engine().gameplayRandom().Range(0, static_cast<int>(items.size())))]
        .get();
}

}  // namespace Torvane
