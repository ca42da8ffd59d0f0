#pragma once
// Position, rotation and scale in a parent-child hierarchy. World values are cached and
// recomputed lazily; every change to the world pose bumps poseVersion() for this transform and
// its descendants, which is how the physics layer notices moved colliders.
//
// What physics steps move is drawn between their poses: a transform moved during a step keeps
// its pose from before that step, and drawMatrix() blends the two by the frame's step fraction
// (rotation by slerp), so motion is even at any frame rate. Only drawing reads it; gameplay reads
// the poses the steps left.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, like moving an object in the editor's hierarchy.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range for a bad index (a scene error, caught by the failure rule).
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    Transform& root();
    // True when this is `other` or one of its descendants.
    bool IsChildOf(const Transform& other) const;
    // Direct child by name, or a slash-separated path of names.
    Transform* Find(std::string_view path) const;

    const Vec3& localPosition() const { return localPos_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRot_; }
    void SetLocalRotation(const Quat& q);
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::ToEuler(localRot_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 up() const { return rotation() * math::kUp; }
    Vec3 right() const { return rotation() * math::kRight; }

    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    // Directions rotate only; vectors also scale.
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return math::Inverse(rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space relativeTo = Space::Self);
    void Translate(const Vec3& delta, Space relativeTo = Space::Self);
    void LookAt(const Vec3& worldPoint, const Vec3& up = math::kUp);

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    // The world matrix as this frame draws it: between the last two physics steps' poses.
    Mat4 drawMatrix() const;
    Vec3 drawPosition() const { return Vec3(drawMatrix()[3]); }
    // A teleport (a respawn, a reset, a placement): this transform and its descendants are drawn
    // where they are now, without sweeping there from where they were; inside a physics step, so
    // are the moves made in the rest of it.
    void SnapMotion();
    uint64_t poseVersion() const { return version_; }

private:
    friend class Engine;
    friend class SceneObject;
    // Every change of the local position or rotation goes through here (see drawMatrix).
    void Move(const Vec3& position, const Quat& rotation);
    bool DrawnBetweenSteps(uint64_t lastStep) const;
    Mat4 DrawnLocal(uint64_t lastStep, float fraction) const;
    Mat4 DrawnMatrix(const Transform* top, uint64_t lastStep, float fraction) const;
    void MarkDirty();
    void UpdateWorld() const;
    void Unlink();

    Vec3 localPos_{0.0f};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Vec3 worldPos_{0.0f};
    mutable Quat worldRot_{1, 0, 0, 0};
    mutable Mat4 worldMatrix_{1.0f};
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
    // The local pose before the physics step `step` first moved it, and the step (if any) whose
    // moves are not drawn as motion.
    struct Motion {
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        uint64_t step = 0;
        uint64_t snap = 0;
    } motion_;
};

}  // namespace eng
