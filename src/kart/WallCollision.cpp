/*
 * Decides whether a contact counts as a wall by one of four rules. CreateFromType turns the
 * configured type into a tester, and WallTest then reads from the props just the settings its own
 * rule needs. The testers hold no state, so one object can serve contact after contact.
 */
#include "kart/WallCollision.h"

#include <cmath>

#include "kart/F.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Torvane {

std::unique_ptr<WallCollision> WallCollision::CreateFromType(CollisionType type) {
    switch (type) {
        case CollisionType::Layer:
            return std::make_unique<LayerWallCollision>();
        case CollisionType::Tag:
            return std::make_unique<TagWallCollision>();
        case CollisionType::Component:
            return std::make_unique<ComponentWallCollision>();
        case CollisionType::Normal:
            break;
    }
    return std::make_unique<NormalWallCollision>();
}

bool NormalWallCollision::WallTest(const WallCollisionProps& props) const {
    // The absolute value treats floors and ceilings alike. With unit vectors and a limit of 0.5,
    // flat ground gives 1 and is no wall, while a vertical face gives 0 and is one.
    return std::fabs(eng::math::Dot(props.contact.normal, props.upDir)) < props.dotLimit;
}

bool LayerWallCollision::WallTest(const WallCollisionProps& props) const {
    const eng::Collider* other = props.contact.otherCollider;
    // A contact without a collider is no wall, and the null test has to come first because the
    // layer is read through the pointer.
    return other && F::Contains(props.mask, other->object().layer());
}

bool TagWallCollision::WallTest(const WallCollisionProps& props) const {
    if (props.tag.empty()) {
        eng::Log::Warning("Wall tag is null or empty.");
        return false;
    }
    const eng::Collider* other = props.contact.otherCollider;
    return other && other->object().CompareTag(props.tag);
}

bool ComponentWallCollision::WallTest(const WallCollisionProps& props) const {
    const eng::Collider* other = props.contact.otherCollider;
    return other && F::IsWall(*other);
}

const char* ToString(WallCollision::CollisionType type) {
    switch (type) {
        case WallCollision::CollisionType::Normal:
            return "Normal";
        case WallCollision::CollisionType::Layer:
            return "Layer";
        case WallCollision::CollisionType::Tag:
            return "Tag";
        case WallCollision::CollisionType::Component:
            return "Component";
    }
    return "Normal";
}

}  // namespace Torvane
