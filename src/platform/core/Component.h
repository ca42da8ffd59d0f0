#pragma once
// Components: behaviour attached to one scene object, driven by the engine's lifecycle hooks.
//
// Lifecycle, in order: OnCreate (when the object is, or first becomes, active in the hierarchy;
// scene-set values are in place by then), OnEnable, OnStart (once, before the component's first
// frame), then each frame OnFrame and OnLateFrame, each physics step OnPhysicsStep, physics
// callbacks after the world step, OnDisable when the component or its object stops being active,
// and OnDestroy. Hooks a class does not override are never dispatched to it.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace eng {

class SceneObject;
class Transform;
class Engine;
class Collider;
struct Collision;
class Routine;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace hooks {
enum : uint32_t {
    kFrame = 1u << 0,
    kLateFrame = 1u << 1,
    kPhysicsStep = 1u << 2,
    kContactBegin = 1u << 3,
    kContactPersist = 1u << 4,
    kTriggerEnter = 1u << 5,
    kTriggerStay = 1u << 6,
    kTriggerExit = 1u << 7,
};
}

class Component : public Object {
public:
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool created() const { return created_; }
    bool started() const { return started_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Timed routines owned by this component: the first part runs at once, up to the first wait.
    // They stop when the component is destroyed or its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Named operations, reached by delayed calls, host messages and scene bindings.
    void Expose(std::string name, std::function<void()> op);
    void Expose(std::string name, std::function<void(std::string_view)> op);
    // Exposes a derived class's no-argument members by name: ExposeMembers(this, {{"Play", &Menu::Play}}).
    template <class Self>
    void ExposeMembers(Self* self, std::initializer_list<std::pair<const char*, void (Self::*)()>> members) {
        // No structured binding here: clang before 16 cannot capture one in a lambda.
        for (const auto& entry : members) {
            void (Self::*member)() = entry.second;
            Expose(entry.first, [self, member] { (self->*member)(); });
        }
    }
    bool HasOperation(std::string_view name) const;
    // Runs the operation now (under the failure rule). False when there is none of that name.
    bool CallOperation(std::string_view name, std::string_view arg = {});

    // Delayed call of a named operation, in scaled seconds. Survives deactivation, not destruction.
    void Invoke(std::string_view name, float delaySeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnFrame() { missingHooks_ |= hooks::kFrame; }
    virtual void OnLateFrame() { missingHooks_ |= hooks::kLateFrame; }
    virtual void OnPhysicsStep() { missingHooks_ |= hooks::kPhysicsStep; }
    virtual void OnDestroy() {}
    virtual void OnContactBegin(const Collision&) { missingHooks_ |= hooks::kContactBegin; }
    virtual void OnContactPersist(const Collision&) { missingHooks_ |= hooks::kContactPersist; }
    virtual void OnTriggerEnter(Collider&) { missingHooks_ |= hooks::kTriggerEnter; }
    virtual void OnTriggerStay(Collider&) { missingHooks_ |= hooks::kTriggerStay; }
    virtual void OnTriggerExit(Collider&) { missingHooks_ |= hooks::kTriggerExit; }

private:
    friend class SceneObject;
    friend class Engine;
    friend struct HookDispatch;

    struct Operation {
        std::string name;
        std::function<void(std::string_view)> fn;
    };

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool dying_ = false;           // being deleted at the end of this frame
    uint32_t missingHooks_ = 0;
    uint64_t order_ = 0;
    std::vector<Operation> ops_;
};

// Calls physics hooks on behalf of the physics layer, under the failure rule.
struct HookDispatch {
    static bool Wants(const Component& c, uint32_t hook);
    // Active, enabled, started and not being destroyed.
    static bool Runnable(const Component& c);
    static void ContactBegin(Component& c, const Collision& collision);
    static void ContactPersist(Component& c, const Collision& collision);
    static void TriggerEnter(Component& c, Collider& other);
    static void TriggerStay(Component& c, Collider& other);
    static void TriggerExit(Component& c, Collider& other);
};

}  // namespace eng
