#pragma once
// Small static helpers shared by the kart, items and projectiles.
#include <initializer_list>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace Torvane {

class Kart;
class Wall;

class F {
public:
    // The element with the largest magnitude, sign kept; the earlier one on ties; 0 when empty.
    static float MaxAbs(std::span<const float> nums);
    static float MaxAbs(std::initializer_list<float> nums) {
        return MaxAbs(std::span<const float>(nums.begin(), nums.size()));
    }

    // The T of the highest transform between `t` and its root that has one.
    template <class T>
    static T* GetTopmostParentComponent(const eng::Transform& t) {
        T* found = nullptr;
        for (const eng::Transform* cur = &t; cur; cur = cur->parent())
            if (T* c = cur->object().GetComponent<T>()) found = c;
        return found;
    }
    template <class T>
    static bool Is(const eng::Component& c) {
        return GetTopmostParentComponent<T>(c.transform()) != nullptr;
    }
    static bool IsKart(const eng::Component& c);
    // Any projectile (see kart/Projectile.h).
    static bool IsSpawnedProjectileItem(const eng::Component& c);
    static bool IsWall(const eng::Component& c);
    static bool Contains(eng::LayerMask mask, int layer) { return mask.Contains(layer); }
};

}  // namespace Torvane
