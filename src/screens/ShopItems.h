#pragma once
// The coin store's items and what each one does once bought: a gold paint in the garage, a
// rainbow trail behind the player's kart in races, and a trophy on the main menu's stage. A
// purchase is the item's record in the settings store ("ShopItem" + id = 1), so it lasts.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace screens {

struct ShopItemInfo {
    const char* key;    // the purchase record
    const char* label;  // on the item's button
    int32_t price;
    const char* effect;  // what the player gets, under the label
};

inline constexpr ShopItemInfo kGoldPaint{"ShopItem0", "金色车漆", 800, "车库里多一种金色车漆"};
inline constexpr ShopItemInfo kRainbowTrail{"ShopItem1", "彩虹尾迹", 1500, "比赛时赛车拖出彩虹"};
inline constexpr ShopItemInfo kTrophy{"ShopItem2", "冠军奖杯", 3000, "奖杯摆上主菜单的展台"};
// In the order of the shop's lock handlers (the item ids).
inline constexpr const ShopItemInfo* kShopItems[] = {&kGoldPaint, &kRainbowTrail, &kTrophy};

inline constexpr eng::Color kGoldColor{1.0f, 0.76f, 0.18f, 1};

bool Owned(eng::Engine& engine, const ShopItemInfo& item);

// Shows `target` once `item` is owned: right away when it is bought on the same screen.
class ShownWhenOwned : public eng::Component {
public:
    const ShopItemInfo* item = nullptr;
    eng::Ref<eng::SceneObject> target;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    float sinceCheck_ = 0;
};

// A ribbon in rainbow colours along the path of the kart on this object, fading behind it.
class RainbowTrail : public eng::Component {
public:
    float sampleSeconds = 0.03f;  // a new point this often (real time would stop in a pause)
    float lifeSeconds = 0.9f;     // how long a point stays
    float width = 0.5f;           // across the kart (m)
    float height = -0.35f;        // from the body's centre: just above the road (m)
    float minSpeed = 4;           // m/s; slower, and no new points are laid

protected:
    void OnCreate() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    struct Point {
        eng::Vec3 left, right;
        float age;
    };
    std::vector<Point> points_;
    float sinceSample_ = 0;
    float hue_ = 0;
    eng::Ref<eng::SceneObject> ribbon_;
    std::shared_ptr<eng::Mesh> mesh_;
    std::vector<eng::Vec3> verts_;
    std::vector<eng::Color> colors_;
    std::vector<int> tris_;
};

}  // namespace screens
