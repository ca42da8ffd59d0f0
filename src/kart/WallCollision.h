#pragma once
// What counts as a wall: a strategy chosen once per kart (or projectile) from WallDetectProps.
#include <memory>
#include <string>

#include "kart/Layers.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace Torvane {

struct WallCollisionProps;

class WallCollision {
public:
    enum class CollisionType : int32_t { Normal = 0, Layer = 1, Tag = 2, Component = 3 };
    virtual ~WallCollision() = default;
    virtual bool WallTest(const WallCollisionProps& props) const = 0;
    // Normal (and any unknown value) tests the contact normal.
    static std::unique_ptr<WallCollision> CreateFromType(CollisionType type);
};

// Wall detection settings of a kart.
struct WallDetectProps {
    WallCollision::CollisionType wallDetectionType = WallCollision::CollisionType::Normal;
    float wallDotLimit = 0.5f;                      // Normal: |dot(contact normal, up)| below this is a wall
    eng::LayerMask wallMask = layers::kGroundMask;  // Layer: layers that are walls
    std::string wallTag;                            // Tag: the tag of walls

    WallDetectProps() = default;
    WallDetectProps(WallCollision::CollisionType type, float dotLimit, eng::LayerMask mask, std::string tag)
        : wallDetectionType(type), wallDotLimit(dotLimit), wallMask(mask), wallTag(std::move(tag)) {}
    static WallDetectProps Default() { return {}; }
    friend bool operator==(const WallDetectProps&, const WallDetectProps&) = default;
};

// The inputs of one wall test: a contact and the kart's settings.
struct WallCollisionProps {
    eng::ContactPoint contact;
    eng::Vec3 upDir{0, 1, 0};
    float dotLimit = 0.5f;
    eng::LayerMask mask;
    std::string tag;

    WallCollisionProps(const eng::ContactPoint& contact_, const eng::Vec3& up, float dot,
                       eng::LayerMask mask_, std::string tag_)
        : contact(contact_), upDir(up), dotLimit(dot), mask(mask_), tag(std::move(tag_)) {}
};

// Steep surfaces are walls.
class NormalWallCollision final : public WallCollision {
public:
    bool WallTest(const WallCollisionProps& props) const override;
};
// Colliders on the mask's layers are walls.
class LayerWallCollision final : public WallCollision {
public:
    bool WallTest(const WallCollisionProps& props) const override;
};
// Colliders with the tag are walls.
class TagWallCollision final : public WallCollision {
public:
    bool WallTest(const WallCollisionProps& props) const override;
};
// Colliders with a Wall component on them or an ancestor are walls.
class ComponentWallCollision final : public WallCollision {
public:
    bool WallTest(const WallCollisionProps& props) const override;
};

const char* ToString(WallCollision::CollisionType type);

}  // namespace Torvane
