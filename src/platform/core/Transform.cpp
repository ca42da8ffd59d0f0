/*
 * Keeps local poses as the source of truth and derives world poses from them on demand. Setters
 * end in MarkDirty, which invalidates the whole subtree, and world getters go through UpdateWorld,
 * which recomputes what is stale. Pose setters also pass through Move, which remembers where the
 * running physics step found the transform, and drawMatrix blends from that pose to the current
 * one. World setters first convert into the parent's space.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace eng {
Transform::~Transform() = default;

void Transform::MarkDirty() {
    // A dirty transform's descendants are dirty too, and their versions have moved on since they
    // were last read, so there is nothing more to do.
    if (dirty_) return;
    dirty_ = true;
    // Drawn from the counter shared by the engine's objects, so no two changes get the same
    // version.
    version_ = ++object().counters_->poseVersion;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Translation * rotation * scale, written out: the rotation's columns scaled, the position
    // as the last column (the same values as multiplying the three matrices).
    Mat4 local = glm::mat4_cast(localRot_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPos_, 1.0f);
    if (parent_) {
        // The parent comes first, since its matrix may be stale too; the recursion stops at the
        // first clean ancestor.
        parent_->UpdateWorld();
        worldMatrix_ = parent_->worldMatrix_ * local;
        // Rotation is carried apart from the matrix, whose columns also contain scale. Normalizing
        // keeps rounding errors from growing down the chain.
        worldRot_ = glm::normalize(parent_->worldRot_ * localRot_);
        worldPos_ = Vec3(worldMatrix_[3]);
    } else {
        worldMatrix_ = local;
        worldRot_ = localRot_;
        worldPos_ = localPos_;
    }
    dirty_ = false;
}

namespace {
// A step that moves a thing further than this did not move it: it was put somewhere else.
constexpr float kTeleportDistance = 10;
// The dot product of two unit quaternions is the cosine of half the angle between them: cos 45
// degrees is 0.7071.
constexpr float kTeleportCosHalfAngle = 0.7071f;  // 90 degrees in one step

Mat4 Compose(const Vec3& p, const Quat& q, const Vec3& s) {
    Mat4 m = glm::mat4_cast(q);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.0f);
    return m;
}
}  // namespace

// Sets the local pose and keeps motion_ as the start of the blend. Within a step that start is the
// pose before the step's first move; outside one it is shifted along with the transform.
void Transform::Move(const Vec3& position, const Quat& rotation) {
    const Time& time = object().engine().time();
    if (time.inPhysicsStep()) {
        const uint64_t step = time.runningStep();
        // Only the first move of a step saves the old pose. Moved from 0 to 1 and then to 3 in one
        // step, the transform is drawn between 0 and 3.
        if (motion_.step != step) {
            motion_.position = localPos_;
            motion_.rotation = localRot_;
            motion_.step = step;
        }
        localPos_ = position;
        localRot_ = rotation;
        // Snapped earlier in this step: the start follows each further move, leaving nothing to
        // blend.
        if (motion_.snap == step) {
            motion_.position = localPos_;
            motion_.rotation = localRot_;
        }
    } else {
        // Moved by a frame's code: what is drawn moves with it, and the blend between the steps'
        // poses goes on from there.
        if (motion_.step != 0 && motion_.step == time.physicsStepCount()) {
            // Both differences need the old local pose, so they are taken before it is
            // overwritten. If the step went from 4 to 6 and the frame then sets 7, the start
            // becomes 5 and the distance of 2 stays.
            motion_.position += position - localPos_;
            motion_.rotation = glm::normalize(rotation * glm::conjugate(localRot_) * motion_.rotation);
        }
        localPos_ = position;
        localRot_ = rotation;
    }
    MarkDirty();
}

// Makes the current pose the start of the blend for the whole subtree, so drawing does not sweep
// from the old place.
void Transform::SnapMotion() {
    const Time& time = object().engine().time();
    motion_.position = localPos_;
    motion_.rotation = localRot_;
    // Recording the step also makes later moves in the same step count as part of the snap.
    if (time.inPhysicsStep()) motion_.step = motion_.snap = time.runningStep();
    for (Transform* c : children_) c->SnapMotion();
}

bool Transform::DrawnBetweenSteps(uint64_t lastStep) const {
    // Zero means no step has moved it yet. A transform the last step left alone is at rest and
    // needs no blend.
    if (motion_.step == 0 || motion_.step != lastStep) return false;
    if (math::SqrMagnitude(localPos_ - motion_.position) > kTeleportDistance * kTeleportDistance)
        return false;
    // A quaternion and its negative are the same rotation, hence the absolute value.
    return std::fabs(glm::dot(localRot_, motion_.rotation)) > kTeleportCosHalfAngle;
}

Mat4 Transform::DrawnLocal(uint64_t lastStep, float fraction) const {
    if (!DrawnBetweenSteps(lastStep)) return Compose(localPos_, localRot_, localScale_);
    // A fraction of 0.25 between 4 and 6 gives 4.5. Scale is not blended.
    return Compose(glm::mix(motion_.position, localPos_, fraction),
                   glm::slerp(motion_.rotation, localRot_, fraction), localScale_);
}

// Multiplies the drawn local matrices from `top` down to this transform, so `top` must be this
// transform or an ancestor. Nothing above `top` blends, so its parent's ordinary world matrix
// serves there.
Mat4 Transform::DrawnMatrix(const Transform* top, uint64_t lastStep, float fraction) const {
    const Mat4 local = DrawnLocal(lastStep, fraction);
    if (this == top) return parent_ ? parent_->localToWorldMatrix() * local : local;
    return parent_->DrawnMatrix(top, lastStep, fraction) * local;
}

Mat4 Transform::drawMatrix() const {
    const Time& time = object().engine().time();
    const uint64_t last = time.physicsStepCount();
    // Only from the highest transform that moves between steps down is anything blended.
    const Transform* top = nullptr;
    // The walk goes on to the root, and the last match is the highest one.
    for (const Transform* t = this; t; t = t->parent_)
        if (t->DrawnBetweenSteps(last)) top = t;
    if (!top) return localToWorldMatrix();
    return DrawnMatrix(top, last, time.stepFraction());
}

void Transform::SetLocalPosition(const Vec3& p) {
    Move(p, localRot_);
}
void Transform::SetLocalRotation(const Quat& q) {
    Move(localPos_, glm::normalize(q));
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::position() const {
    UpdateWorld();
    return worldPos_;
}
Quat Transform::rotation() const {
    UpdateWorld();
    return worldRot_;
}
const Mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix_;
}
Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    Move(parent_ ? parent_->InverseTransformPoint(p) : p, localRot_);
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    Move(localPos_, parent_ ? glm::normalize(math::Inverse(parent_->rotation()) * q) : glm::normalize(q));
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    // Without scale the inverse is a rotation and a translation; avoid the matrix inverse then.
    UpdateWorld();
    bool unitScale = true;
    // Every ancestor has to be checked, because a scale anywhere above also ends up in the world
    // matrix.
    for (const Transform* t = this; t; t = t->parent_)
        if (t->localScale_ != Vec3(1.0f)) {
            unitScale = false;
            break;
        }
    if (unitScale) return math::Inverse(worldRot_) * (p - worldPos_);
    return Vec3(glm::inverse(worldMatrix_) * Vec4(p, 1.0f));
}
Vec3 Transform::TransformVector(const Vec3& v) const {
    // A fourth component of 0 leaves out the translation; rotation and scale still apply.
    return Vec3(localToWorldMatrix() * Vec4(v, 0.0f));
}
Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(v, 0.0f));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
    Quat q = math::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes, on the left about the
        // world's.
        SetLocalRotation(localRot_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vec3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRot_ * math::AngleAxis(degrees, axis));
    } else {
        SetRotation(math::AngleAxis(degrees, axis) * rotation());
    }
}

void Transform::Translate(const Vec3& delta, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetPosition(position() + TransformDirection(delta));
    } else {
        SetPosition(position() + delta);
    }
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - position();
    // Closer than about a millionth of a unit there is no usable direction, and the rotation stays
    // as it is.
    if (math::SqrMagnitude(d) < 1e-12f) return;
    SetRotation(math::LookRotation(d, up));
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("Transform child out of bounds: index " + std::to_string(index) + " of " +
                                std::to_string(childCount()) + " on '" + name() + "'");
    return *children_[static_cast<size_t>(index)];
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Follows the path one name at a time through direct children, as in "body/wheel". The first child
// wins among equal names, and an empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Removes only the link and keeps the order of the remaining siblings. The caller has to mark the
// pose dirty afterwards.
void Transform::Unlink() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Checked before anything changes, so a refused call leaves the hierarchy intact. IsChildOf
    // counts the transform itself, which rules out self-parenting too.
    if (parent && parent->IsChildOf(*this))
        throw std::invalid_argument("SetParent would make '" + name() + "' its own ancestor");
    // The world pose must be read under the old parent, before Unlink.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    ++object().counters_->hierarchyVersion;
    Unlink();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (worldPositionStays) {
        if (parent) {
            localPos_ = parent->InverseTransformPoint(wp);
            localRot_ = glm::normalize(math::Inverse(parent->rotation()) * wr);
            Vec3 ps = parent->lossyScale();
            // World scale 6 under a parent scale of 2 gives local scale 3; an axis the parent
            // flattens to 0 gets 0 instead of a division by zero.
            localScale_ =
                Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPos_ = wp;
            localRot_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false;  // force the version bump and the descendants' invalidation
    MarkDirty();
    SnapMotion();  // a new parent: blending from the pose under the old one would sweep
    // The new ancestors may be inactive where the old ones were not, or the other way round.
    object().RefreshActive();
}

}  // namespace eng
