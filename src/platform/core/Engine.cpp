/*
 * Carries a component from registration through creation, activation, start and per-frame calls,
 * and drives the frame loop that orders those steps. Register puts a component in the hook lists
 * and creates it at once, or queues it while a creation batch is open; creation in turn feeds the
 * start queue that the next frame drains. Destroy only marks and queues, so pointers held during a
 * frame stay usable until its cleanup stage. Hooks run through Guard and may re-enter the engine,
 * which is why flags are set before calls and growing queues are walked by index.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>

namespace eng {

// ---------------------------------------------------------------- templates

Template::Template(std::string name, Build build)
    : def_(std::make_shared<const Def>(Def{std::move(name), std::move(build)})) {}

// Returns a reference, so an empty template needs a string that outlives the call.
const std::string& Template::name() const {
    static const std::string empty;
    return def_ ? def_->name : empty;
}

// ---------------------------------------------------------------- engine

size_t Engine::NextServiceIndex() {
    // One counter for the whole process: ServiceIndex caches its number per type, so a type has
    // the same slot in every engine.
    static std::atomic<size_t> next{0};
    return next++;
}

namespace {
// SplitMix64: a seed for the presentation stream that shares nothing with the gameplay one.
uint64_t DerivedSeed(uint64_t seed) {
    // Every step is reversible modulo 2^64, so two different engine seeds never give the same
    // presentation seed.
    uint64_t z = seed + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config), gameplayRandom_(config.seed), presentationRandom_(DerivedSeed(config.seed)) {
    time_.SetPhysicsStep(config.physicsStep);
}

Engine::~Engine() {
    unloading_ = true;
    // False takes the persistent objects too. Objects go while services_ is still filled, so their
    // last hooks can still reach a service.
    DestroyAllObjects(false);
    for (auto& r : routines_) DestroyRoutine(*r);
    routines_.clear();
    routineById_.clear();
    // Calls still pending hold their owner's life block.
    for (auto& d : delayed_) detail::Release(d.ownerLife);
    delayed_.clear();
    // Services go in reverse order of installation.
    systems_.clear();
    while (!services_.empty()) services_.pop_back();
}

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    // Taken before the move below empties obj; the object itself stays put on the heap when
    // objects_ grows.
    SceneObject& ref = *obj;
    ref.order_ = ++nextOrder_;
    ref.transform_->order_ = ref.order_;
    objects_.push_back(std::move(obj));
    if (parent) {
        ref.transform_->SetParent(parent, false);
    }
    // Set directly, without OnObjectActiveChanged. An object with activeSelf_ true under an
    // inactive parent ends up false here, and Register then holds back OnCreate for its
    // components.
    ref.activeInHierarchy_ = ref.activeSelf_ && (!parent || parent->object().activeInHierarchy());
    return ref;
}

SceneObject& Engine::Spawn(const Template& t, Transform* parent) {
    // Checked before anything is created, so a failed spawn leaves no half-made object.
    if (!t) throw MissingReference("missing reference: spawning from an empty template");
    // Closes as Spawn returns: the caller gets a root whose active components have had OnCreate,
    // unless an outer batch is still open.
    CreationBatch batch(*this);
    SceneObject& root = CreateObject(t.name(), parent);
    t.def_->build(root);
    return root;
}

SceneObject& Engine::Spawn(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent) {
    if (!t) throw MissingReference("missing reference: spawning from an empty template");
    CreationBatch batch(*this);
    SceneObject& root = CreateObject(t.name(), parent);
    t.def_->build(root);
    // Replaces whatever placement the builder gave the root, and comes before the batch closes so
    // that OnCreate sees the final one.
    root.transform().SetPositionAndRotation(position, rotation);
    return root;
}

void Engine::Register(Component& c) {
    c.order_ = ++nextOrder_;
    // Joins all three lists whatever it overrides; Dispatch drops it from those it has no hook
    // for. Appending keeps them in creation order.
    frameList_.push_back(&c);
    lateList_.push_back(&c);
    physicsList_.push_back(&c);
    // On an inactive object nothing is queued; ActivateComponent creates the component when the
    // object first becomes active.
    if (c.object().activeInHierarchy()) {
        if (batchDepth_ > 0) {
            createQueue_.emplace_back(&c);
        } else {
            CreateNow(c);
        }
    }
}

void Engine::CloseBatch() {
    // Only the outermost batch drains the queue.
    if (--batchDepth_ > 0) return;
    // Creation may add components or spawn templates; those act at once (the batch is closed).
    for (size_t i = 0; i < createQueue_.size(); ++i) {
        // A spawn inside OnCreate takes the depth from 0 to 1 and back, so a nested CloseBatch
        // walks this same queue from the start, skips what is created, and clears it. This loop
        // then sees size 0 and ends; iterators would not survive that.
        Component* c = createQueue_[i].get();
        if (c && !c->created_ && c->object().activeInHierarchy()) CreateNow(*c);
    }
    createQueue_.clear();
}

void Engine::CreateNow(Component& c) {
    if (c.created_) return;
    // Set before the hook, so an OnCreate that switches its own object off and on can't run twice.
    c.created_ = true;
    Guard([&] { c.OnCreate(); });
    startQueue_.emplace_back(&c);
    // Tested again because OnCreate may have disabled the component, deactivated its object, or
    // already caused OnEnable through a reactivation.
    if (c.enabled_ && c.object().activeInHierarchy() && !c.onEnableCalled_ && !c.dying_) {
        c.onEnableCalled_ = true;
        Guard([&] { c.OnEnable(); });
    }
}

void Engine::ActivateComponent(Component& c) {
    if (!c.created_) {
        if (batchDepth_ > 0) {
            // May queue a component twice if its object is toggled within one batch; CloseBatch
            // skips the second entry through created_.
            createQueue_.emplace_back(&c);
        } else {
            CreateNow(c);
        }
        return;
    }
    if (c.enabled_ && !c.onEnableCalled_) {
        c.onEnableCalled_ = true;
        Guard([&] { c.OnEnable(); });
    }
}

void Engine::DeactivateComponent(Component& c) {
    if (c.onEnableCalled_) {
        // Cleared first, so each OnEnable is matched by one OnDisable even if the hook deactivates
        // again.
        c.onEnableCalled_ = false;
        Guard([&] { c.OnDisable(); });
    }
    // Outside the test above: routines stop even for a component whose OnEnable is not in force.
    // Delayed calls are left alone.
    StopRoutines(c);
}

void Engine::OnObjectActiveChanged(SceneObject& o) {
    // Copy: handlers may add components to this object.
    std::vector<Component*> comps;
    comps.reserve(o.components_.size());
    for (auto& c : o.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c == o.transform_) continue;
        // Read afresh for each component, so if a handler flips the object back, the remaining
        // ones follow the new state.
        if (o.activeInHierarchy_) {
            ActivateComponent(*c);
        } else {
            DeactivateComponent(*c);
        }
    }
}

void Engine::Destroy(SceneObject& object) {
    // Destroying a parent and then its child queues only the parent, since the walk below has
    // marked the child. The other way round queues both.
    if (object.destroyRequested_) return;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyRequested_ = true;
        for (Transform* c : o->transform().children()) stack.push_back(&c->object());
    }
    destroyObjects_.push_back(&object);
    for (System* s : systems_) s->OnDestroyRequested(object);
}

void Engine::Destroy(Component& component) {
    if (&component == component.object().transform_) {
        Log::Error("Can't destroy the transform of '", component.name(), "'; destroy the object instead");
        return;
    }
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    destroyComponents_.push_back(&component);
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
    // The mark goes on the root, so asking for any child keeps the whole tree.
    object.transform().root().object().persistentRoot_ = true;
}

SceneObject* Engine::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->dying_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->dying_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->dying_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

bool Engine::SendMessage(std::string_view objectName, std::string_view operation, std::string_view arg) {
    SceneObject* o = Find(objectName);
    if (!o) {
        Log::Error("SendMessage: no active object named '", objectName, "' for ", operation);
        return false;
    }
    if (!o->SendMessage(operation, arg)) {
        Log::Error("SendMessage ", operation, " has no receiver!");
        return false;
    }
    return true;
}

void Engine::PostToFrameThread(std::function<void()> fn) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

// ---------------------------------------------------------------- the loop

void Engine::Frame(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    // Limits how many physics steps a long stall can demand. The clamped value also feeds
    // realTime_, which therefore falls behind the wall clock after a stall.
    if (unscaledDt > time_.maxFrameTime) unscaledDt = time_.maxFrameTime;
    ++time_.frameCount_;
    time_.unscaledFrameTime_ = unscaledDt;
    time_.frameTime_ = unscaledDt * time_.timeScale_;
    time_.realTime_ += unscaledDt;
    time_.scaledTime_ += time_.frameTime_;
    time_.frameSinceLoad_ += time_.frameTime_;

    profile_.BeginFrame(time_.frameCount_);
    StageTimer frame(profile_, stages::kFrame);

    // 1. Host messages, input and UI events.
    {
        StageTimer timer(profile_, stages::kFrameInput);
        std::vector<std::function<void()>> posted;
        {
            std::lock_guard lock(postedMutex_);
            // Swapped out so the callbacks run without the lock: one that posts again doesn't
            // deadlock, and its message waits for the next frame.
            posted.swap(posted_);
        }
        for (auto& fn : posted) Guard(fn);
        for (System* s : systems_) Guard([&] { s->BeginFrame(*this); });
    }

    // 2. Starts.
    {
        StageTimer timer(profile_, stages::kFrameStarts);
        RunStarts();
    }

    // 3. Physics steps.
    {
        StageTimer timer(profile_, stages::kFramePhysics);
        const double step = time_.physicsStep_;
        // With a step of 0.02 and an empty accumulator, a frame of 0.05 runs two steps, leaves
        // 0.01, and gives a stepFraction_ of 0.5.
        physicsAccumulator_ += time_.frameTime_;
        // The tolerance lets a sum that rounding left just short of a step still count; it can
        // leave a tiny negative remainder, reset below.
        while (physicsAccumulator_ + 1e-7 >= step) {
            physicsAccumulator_ -= step;
            RunPhysicsStep();
        }
        if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
        time_.stepFraction_ = static_cast<float>(std::min(physicsAccumulator_ / step, 1.0));
    }

    // 4. Frame updates.
    {
        StageTimer timer(profile_, stages::kFrameUpdate);
        Dispatch<hooks::kFrame>(frameList_, [](Component& c) { c.OnFrame(); });
    }

    // 5. Routines and delayed calls.
    {
        StageTimer timer(profile_, stages::kFrameRoutines);
        ResumeRoutines(WaitKind::Frame);
        ResumeRoutines(WaitKind::ScaledSeconds);
        ResumeRoutines(WaitKind::RealSeconds);
        RunDelayedCalls();
    }

    // 6. Late frame.
    {
        StageTimer timer(profile_, stages::kFrameLate);
        Dispatch<hooks::kLateFrame>(lateList_, [](Component& c) { c.OnLateFrame(); });
        for (System* s : systems_) Guard([&] { s->LateFrame(*this); });
    }

    // 7. Render.
    {
        StageTimer timer(profile_, stages::kFrameRender);
        for (System* s : systems_) Guard([&] { s->Render(*this); });
    }

    // 8. Destructions and scene loads.
    StageTimer timer(profile_, stages::kFrameCleanup);
    FlushDestroys();
    // Dispatch only nulls slots, as removing them mid-walk would shift the indexes; they are
    // squeezed out here, when no walk is running.
    if (listsDirty_) CompactLists();
    if (!scenes_.pending_.empty()) {
        // A count of 2 is used up by two frame ends, and the third one loads.
        if (scenes_.pendingFrames_ > 0) {
            --scenes_.pendingFrames_;
        } else {
            std::string name = std::move(scenes_.pending_);
            // A moved-from string has no guaranteed content. Emptying it before the load also
            // keeps a scene requested during that load from being wiped.
            scenes_.pending_.clear();
            PerformSceneLoad(name);
        }
    }
}

void Engine::RunStarts() {
    // Components started here may create others that start in the same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c || c->started_) {
            startQueue_[i].reset();
            continue;
        }
        // Destroyed before its first frame (a duplicate singleton in its OnCreate, say): never starts.
        if (c->destroyRequested() || c->object().destroyRequested()) {
            startQueue_[i].reset();
            continue;
        }
        // Stays queued and is tried again each frame until it is enabled and active.
        if (!c->enabled_ || !c->object().activeInHierarchy() || c->dying_) continue;
        // Marked and unqueued before the call, so an OnStart that throws is not repeated.
        c->started_ = true;
        startQueue_[i].reset();
        Guard([&] { c->OnStart(); });
    }
    std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r; });
}

void Engine::RunPhysicsStep() {
    const bool frameMeasured = profile_.BeginStep(time_.physicsSteps_);
    {
        StageTimer whole(profile_, stages::kStep);
        time_.inPhysicsStep_ = true;
        // The number of the step in progress, counting from 1, while physicsSteps_ still holds the
        // completed ones: 1 and 0 during the first step.
        time_.runningStep_ = time_.physicsSteps_ + 1;
        const float step = time_.physicsStep_;
        {
            StageTimer timer(profile_, stages::kStepComponents);
            Dispatch<hooks::kPhysicsStep>(physicsList_, [](Component& c) { c.OnPhysicsStep(); });
        }
        {
            StageTimer timer(profile_, stages::kStepServices);
            for (System* s : systems_) Guard([&] { s->PhysicsStep(*this, step); });
        }
        // Counted before routines resume, so they see this step as done.
        ++time_.physicsSteps_;
        {
            StageTimer timer(profile_, stages::kStepRoutines);
            ResumeRoutines(WaitKind::PhysicsStep);
        }
        time_.physicsSinceLoad_ += step;
        time_.inPhysicsStep_ = false;
    }
    profile_.Restore(frameMeasured);
}

template <uint32_t Hook, class Call>
void Engine::Dispatch(std::vector<Component*>& list, Call call) {
    // Fixed at entry: components registered by a hook wait for the next pass.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        // The base version of a hook sets its bit, so a class without an override is called once
        // and dropped on the next pass. An override that calls the base version is dropped the
        // same way.
        if (c->missingHooks_ & Hook) {
            list[i] = nullptr;
            listsDirty_ = true;
            continue;
        }
        // Skipped but kept in the list, since it may become runnable later.
        if (!HookDispatch::Runnable(*c)) continue;
        Guard([&] { call(*c); });
    }
}

}  // namespace eng
