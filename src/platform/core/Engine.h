#pragma once
// The engine: owns every scene object, runs the frame loop, the routines, delayed calls, the
// scene manager and the installed services (physics, input, audio, ...).
//
// One frame, in order:
//  1. posted host messages; services' BeginFrame (input state, then UI press / release / click)
//  2. OnStart for components that have not started
//  3. physics steps while the scaled accumulator holds one: OnPhysicsStep, the world step with its
//     contact and trigger callbacks, then routines waiting for a physics step
//  4. OnFrame, in creation order
//  5. routines waiting for a frame or for scaled / real seconds; due delayed calls
//  6. OnLateFrame; services' LateFrame
//  7. services' Render
//  8. deferred destructions; a requested scene load
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace eng {

class Engine;

// An engine-layer service stepped by the loop (physics world, input, audio, renderer, ...).
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame(Engine&) {}
    virtual void PhysicsStep(Engine&, float /*dt*/) {}
    virtual void LateFrame(Engine&) {}
    virtual void Render(Engine&) {}
    // An object (and its subtree) was marked for destruction; it is deleted at the end of the frame.
    virtual void OnDestroyRequested(SceneObject&) {}
    virtual void OnSceneLoaded(Engine&) {}
};

// A factory that builds a fresh object tree: the game's templates ("prefabs").
class Template {
public:
    using Build = std::function<void(SceneObject& root)>;
    Template() = default;
    Template(std::string name, Build build);
    explicit operator bool() const { return static_cast<bool>(def_); }
    const std::string& name() const;

private:
    friend class Engine;
    struct Def {
        std::string name;
        Build build;
    };
    std::shared_ptr<const Def> def_;
};

class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;
    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;
    // Loads at the end of this frame.
    void Load(std::string_view name);
    // Loads in the background: the current scene runs on for a couple of frames, then it switches.
    void LoadAsync(std::string_view name);
    bool loading() const { return !pending_.empty(); }
    const std::string& activeScene() const { return active_; }
    uint64_t loadCount() const { return loadCount_; }
    // Raised after a scene has been built (its objects exist and are created).
    Event<const std::string&> sceneLoaded;

private:
    friend class Engine;
    struct Entry {
        std::string name;
        Builder builder;
    };
    const Entry* FindEntry(std::string_view name) const;
    std::vector<Entry> scenes_;
    std::string pending_;
    int pendingFrames_ = 0;
    std::string active_;
    uint64_t loadCount_ = 0;
};

struct EngineConfig {
    uint64_t seed = 1;
    float physicsStep = 0.02f;
    bool developmentMode = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // Two streams, both seeded from the engine's seed. Gameplay draws anything that changes the
    // race (spin directions, item picks); presentation draws what only shows or sounds (tyre
    // marks, engine sounds, particles, menu models). Turning presentation on or off, or drawing
    // more for it, never changes a seeded race.
    Random& gameplayRandom() { return gameplayRandom_; }
    Random& presentationRandom() { return presentationRandom_; }
    SceneManager& scenes() { return scenes_; }
    // Time per stage of the frame and the physics step, when enabled (off by default).
    StageProfile& profile() { return profile_; }
    // Bumped by every SetParent of this engine's transforms: a cached "which ancestor carries X"
    // is still right while it has not moved.
    uint64_t hierarchyVersion() const { return counters_.hierarchyVersion; }
    const EngineConfig& config() const { return config_; }
    // Off unless the app was started in development mode.
    bool developmentMode() const { return config_.developmentMode; }
    void SetDevelopmentMode(bool on) { config_.developmentMode = on; }

    // ---- services ----
    template <class T>
    T& Install(std::unique_ptr<T> service);
    template <class T>
    T* TryService() const;
    // Throws std::logic_error when the service is not installed.
    template <class T>
    T& Service() const;
    // State that belongs to one engine rather than to the process: one value-initialised T per
    // engine, made on first use and destroyed with the engine's services. The game's one-per-run
    // objects keep their `instance` slot here (a weak `Ref<X>`), so two engines in one process
    // never see each other's; their classes forward to it with a static `instance(engine)`.
    template <class T>
    T& Local();

    // ---- objects ----
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    SceneObject& Spawn(const Template& t, Transform* parent = nullptr);
    SceneObject& Spawn(const Template& t, const Vec3& position, const Quat& rotation,
                       Transform* parent = nullptr);
    // Deferred to the end of the frame; descendants go too.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(SceneObject& object);

    // Active objects only, in creation order.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    size_t objectCount() const { return objects_.size(); }
    // Calls a named operation on the active object of that name (the host's way back).
    bool SendMessage(std::string_view objectName, std::string_view operation, std::string_view arg = {});

    // Runs `fn` at the start of the next frame, on the frame thread. Thread-safe.
    void PostToFrameThread(std::function<void()> fn);

    // Components created inside a batch get OnCreate only when the batch closes, after the
    // builder has set their scene values. Scene loads and template spawns open one.
    class CreationBatch {
    public:
        explicit CreationBatch(Engine& e) : e_(e) { ++e_.batchDepth_; }
        ~CreationBatch() { e_.CloseBatch(); }
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

    private:
        Engine& e_;
    };

    // ---- the loop ----
    void Frame(float unscaledDt);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // The failure rule: an exception in a callback stops that callback, is logged, and the next runs.
    template <class F>
    void Guard(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Failed(e.what());
        } catch (...) {
            Failed("unknown exception in a callback");
        }
    }
    // Callbacks stopped by an exception so far, and the first one's message: a run that had any
    // did not work as built (a tool's exit status says so).
    size_t callbackFailures() const { return callbackFailures_; }
    const std::string& firstCallbackFailure() const { return firstCallbackFailure_; }

    // Routine bookkeeping (used by Component and the awaiters).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopRoutines(const Component& owner);
    void Suspend(uint64_t routineId, WaitKind kind, double seconds);
    size_t routineCount() const;
    void AddDelayedCall(Component& owner, std::string name, float delay);
    void CancelDelayedCalls(const Component& owner, std::string_view name);
    bool HasDelayedCall(const Component& owner, std::string_view name) const;

private:
    void Failed(const char* what) {
        Log::Error(what);
        if (callbackFailures_++ == 0) firstCallbackFailure_ = what;
    }

    friend class SceneObject;
    friend class Component;

    struct RoutineEntry {
        uint64_t id;
        Routine::Handle handle;
        Component* owner;
        detail::LifeBlock* ownerLife;
        WaitKind wait = WaitKind::None;
        double due = 0;
        uint64_t mark = 0;  // frame or physics step count when the wait began
        bool running = false;
        bool cancelled = false;
    };
    struct DelayedCall {
        Component* owner;
        detail::LifeBlock* ownerLife;
        std::string name;
        double due;
        uint64_t frame;
        bool cancelled = false;
    };

    template <class T>
    static size_t ServiceIndex();
    static size_t NextServiceIndex();

    void Register(Component& c);
    void CloseBatch();
    void CreateNow(Component& c);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void OnObjectActiveChanged(SceneObject& o);
    void RunStarts();
    void RunPhysicsStep();
    template <uint32_t Hook, class Call>
    void Dispatch(std::vector<Component*>& list, Call call);
    void ResumeRoutines(WaitKind kind);
    void RunDelayedCalls();
    void FlushDestroys();
    void DestroyTree(SceneObject& o);
    // The one way a component goes: OnDisable, its routines and delayed calls stop, OnDestroy.
    void TearDown(Component& c);
    void PerformSceneLoad(const std::string& name);
    void DestroyAllObjects(bool keepPersistent);
    void CompactLists();
    bool Resume(RoutineEntry& e);
    void DestroyRoutine(RoutineEntry& e);
    // Drops finished and stopped routines, unless a walk over the list is under way.
    void PruneRoutines();

    EngineConfig config_;
    detail::SceneCounters counters_;
    Time time_;
    Random gameplayRandom_;
    Random presentationRandom_;
    SceneManager scenes_;
    StageProfile profile_;

    std::vector<std::unique_ptr<void, void (*)(void*)>> services_;
    std::vector<System*> systems_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> frameList_, lateList_, physicsList_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> createQueue_;
    std::vector<SceneObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    uint64_t nextOrder_ = 0;
    int batchDepth_ = 0;
    bool listsDirty_ = false;
    bool unloading_ = false;

    // Entries live on the heap so a routine's entry stays put while others start or end; the
    // index finds the entry of a suspending routine without a walk over the list.
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::unordered_map<uint64_t, RoutineEntry*> routineById_;
    int routineWalks_ = 0;
    bool routinesToPrune_ = false;
    uint64_t nextRoutineId_ = 0;
    std::vector<DelayedCall> delayed_;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;

    double physicsAccumulator_ = 0;
    bool quitRequested_ = false;
    size_t callbackFailures_ = 0;
    std::string firstCallbackFailure_;
};

// ---- templates ----

template <class T>
size_t Engine::ServiceIndex() {
    static const size_t index = NextServiceIndex();
    return index;
}

template <class T>
T& Engine::Install(std::unique_ptr<T> service) {
    size_t i = ServiceIndex<T>();
    if (services_.size() <= i) {
        while (services_.size() <= i) services_.emplace_back(nullptr, [](void*) {});
    }
    T* raw = service.release();
    if constexpr (std::is_base_of_v<System, T>) {
        std::erase(systems_, static_cast<System*>(static_cast<T*>(services_[i].get())));
        systems_.push_back(raw);
    }
    services_[i] = std::unique_ptr<void, void (*)(void*)>(raw, [](void* p) { delete static_cast<T*>(p); });
    return *raw;
}

template <class T>
T* Engine::TryService() const {
    size_t i = ServiceIndex<T>();
    return i < services_.size() ? static_cast<T*>(services_[i].get()) : nullptr;
}

template <class T>
T& Engine::Service() const {
    if (T* s = TryService<T>()) return *s;
    throw std::logic_error("engine service is not installed");
}

template <class T>
T& Engine::Local() {
    if (T* t = TryService<T>()) return *t;
    return Install(std::make_unique<T>());
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (auto& o : objects_) {
        if (o->dying_) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
        if (o->dying_) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace eng
