#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace eng {

namespace detail {
// Version counters of one engine's objects. Each engine keeps its own, so two engines in one
// process (tests, tools running races side by side, on other threads too) never see or race on
// each other's.
struct SceneCounters {
    // Bumped whenever an object gains a component or one starts dying: cached lookups go stale.
    uint64_t componentEpoch = 1;
    // Bumped by every SetParent.
    uint64_t hierarchyVersion = 1;
    // The source of transforms' pose versions.
    uint64_t poseVersion = 1;
};
}  // namespace detail

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Layers are 0 to 31; anything else is a scene error (std::invalid_argument).
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    // Survives scene loads (applies to the root of this object's hierarchy).
    bool persistent() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component that exposes it. False when none did.
    bool SendMessage(std::string_view operation, std::string_view arg = {});

private:
    friend class Engine;
    friend class Transform;
    SceneObject(Engine& engine, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive();

    Engine* engine_;
    detail::SceneCounters* counters_;  // the engine's
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistentRoot_ = false;
    bool dying_ = false;
    uint64_t order_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    // GetComponent's last answer (see there).
    mutable const std::type_info* cachedType_ = nullptr;
    mutable void* cachedResult_ = nullptr;
    mutable uint64_t cachedEpoch_ = 0;
    Transform* transform_ = nullptr;
};

// ---- templates ----

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every object already has a transform");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    // The last answer stands while no component of this engine was added or started dying (the wheels
    // ask the ground they stand on for its surface every step).
    if (cachedType_ == &typeid(T) && cachedEpoch_ == counters_->componentEpoch)
        return static_cast<T*>(cachedResult_);
    T* found = nullptr;
    for (auto& c : components_) {
        if (c->dying_) continue;
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from T: comparing the exact type is enough, and cheaper than a cast
            // walking the class hierarchy (physics asks for the Rigidbody this way every step).
            const Component& component = *c;  // typeid of a plain reference: no side effects to warn of
            if (typeid(component) == typeid(T)) {
                found = static_cast<T*>(c.get());
                break;
            }
        } else if (auto* t = dynamic_cast<T*>(c.get())) {
            found = t;
            break;
        }
    }
    cachedType_ = &typeid(T);
    cachedResult_ = const_cast<std::remove_cv_t<T>*>(found);
    cachedEpoch_ = counters_->componentEpoch;
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->dying_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = GetComponent<T>()) return t;
    // Depth first, in child order.
    struct Walker {
        static T* Walk(const SceneObject& o, bool inc) {
            for (Transform* child : o.transform().children()) {
                const SceneObject& co = child->object();
                if (co.dying_) continue;
                if (!inc && !co.activeInHierarchy()) continue;
                if (T* t = co.GetComponent<T>()) return t;
                if (T* t = Walk(co, inc)) return t;
            }
            return nullptr;
        }
    };
    return Walker::Walk(*this, includeInactive);
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    struct Walker {
        static void Walk(const SceneObject& o, bool inc, std::vector<T*>& out) {
            if (o.dying_) return;
            if (!inc && !o.activeInHierarchy()) return;
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            for (Transform* child : o.transform().children()) Walk(child->object(), inc, out);
        }
    };
    Walker::Walk(*this, includeInactive, out);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const SceneObject& o = t->object();
        if (!includeInactive && !o.activeInHierarchy()) continue;
        if (T* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return object_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return object_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return object_->GetComponentInParent<T>(includeInactive);
}

}  // namespace eng
