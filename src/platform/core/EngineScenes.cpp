/*
 * Keeps the registered scene builders, destroys objects and components, and switches scenes. Load
 * and LoadAsync only note the wanted scene; PerformSceneLoad does the switch by unloading, running
 * the builder and then telling systems and listeners. Destruction has two phases: DestroyTree and
 * TearDown run the handlers and set dying_, then CompactLists deletes what is marked, so raw
 * pointers hold while handlers run.
 */
#include <algorithm>

#include "platform/core/Engine.h"

namespace eng {

// ---------------------------------------------------------------- scenes

void SceneManager::Register(std::string name, Builder builder) {
    // Registering a name again replaces its builder in place, so each name has one entry.
    for (auto& e : scenes_)
        if (e.name == name) {
            e.builder = std::move(builder);
            return;
        }
    scenes_.push_back({std::move(name), std::move(builder)});
}

bool SceneManager::Has(std::string_view name) const {
    return FindEntry(name) != nullptr;
}

const SceneManager::Entry* SceneManager::FindEntry(std::string_view name) const {
    for (auto& e : scenes_)
        if (e.name == name) return &e;
    return nullptr;
}

void SceneManager::Load(std::string_view name) {
    if (!Has(name)) {
        Log::Error("Scene '", name, "' couldn't be loaded because it has not been registered");
        return;
    }
    // A later request replaces an earlier one, while an unknown name leaves the pending request as
    // it was.
    pending_ = name;
    pendingFrames_ = 0;
}

void SceneManager::LoadAsync(std::string_view name) {
    if (!Has(name)) {
        Log::Error("Scene '", name, "' couldn't be loaded because it has not been registered");
        return;
    }
    pending_ = name;
    pendingFrames_ = 2;
}

// ---------------------------------------------------------------- destruction and scene loads

void Engine::DestroyTree(SceneObject& o) {
    // Children first.
    std::vector<Transform*> children = o.transform().children();
    // With A above B above C, handlers run for C, then B, then A. The child list was copied, so a
    // handler that changes parents does not disturb the loop.
    for (Transform* c : children) DestroyTree(c->object());
    o.dying_ = true;
    o.destroyRequested_ = true;
    // A snapshot: an OnDestroy may add components to its own object.
    std::vector<Component*> comps;
    comps.reserve(o.components_.size());
    for (auto& c : o.components_)
        if (c.get() != o.transform_) comps.push_back(c.get());
    // The transform is left out because CompactLists still needs it to find the parent and unlink.
    for (Component* c : comps) TearDown(*c);
}

// A component can be reached both by its own request and through its object; dying_ makes the
// second visit do nothing. OnDestroy runs only if the component was created.
void Engine::TearDown(Component& c) {
    if (c.dying_) return;
    DeactivateComponent(c);
    CancelDelayedCalls(c, {});
    if (c.created_) Guard([&] { c.OnDestroy(); });
    c.dying_ = true;
    ++counters_.componentEpoch;
}

void Engine::FlushDestroys() {
    // OnDestroy may request more destructions; take them in the same pass.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Component*> comps;
        comps.swap(destroyComponents_);
        for (Component* c : comps) TearDown(*c);
        std::vector<SceneObject*> objs;
        // Swapping leaves the member queue empty for requests made by handlers. If a parent and
        // its child are both queued, the parent's DestroyTree marks the child, which is then
        // skipped.
        objs.swap(destroyObjects_);
        for (SceneObject* o : objs)
            if (!o->dying_) DestroyTree(*o);
        CompactLists();
    }
}

void Engine::CompactLists() {
    auto dead = [](Component* c) { return c == nullptr || c->dying_; };
    // The update lists hold raw pointers, so they must drop dying components before those are
    // deleted below.
    std::erase_if(frameList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(physicsList_, dead);
    listsDirty_ = false;
    // Delete dying components and objects. Unlink objects from their parents first.
    for (auto& o : objects_) {
        if (o->dying_) continue;
        auto& comps = o->components_;
        if (std::any_of(comps.begin(), comps.end(), [](auto& c) { return c->dying_; })) {
            std::erase_if(comps, [](auto& c) { return c->dying_; });
            ++counters_.componentEpoch;
        }
    }
    for (auto& o : objects_)
        if (o->dying_) {
            // This reads the parent, so it must finish before any object is erased. A dying parent
            // needs no unlinking, as it goes too.
            Transform* p = o->transform().parent();
            if (p && !p->object().dying_) o->transform().Unlink();
        }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->dying_; });
}

void Engine::DestroyAllObjects(bool keepPersistent) {
    // Objects created by OnDestroy handlers during an unload go in the next round, up to a few
    // rounds: handlers that create an object whenever one is destroyed would never let it end.
    constexpr int kPasses = 8;
    auto leaving = [keepPersistent](const SceneObject& o) {
        // Only roots are picked, since DestroyTree takes their children along.
        return !o.dying_ && !o.transform().parent() && !(keepPersistent && o.persistentRoot_);
    };
    for (int pass = 0; pass < kPasses; ++pass) {
        bool any = false;
        // Handlers may append objects, so the loop is by index up to the old size. If round one's
        // handlers create one object, round two destroys it and round three finds nothing and
        // returns.
        const size_t present = objects_.size();
        for (size_t i = 0; i < present; ++i) {
            SceneObject& o = *objects_[i];
            if (!leaving(o)) continue;
            any = true;
            o.destroyRequested_ = true;
            for (System* s : systems_) s->OnDestroyRequested(o);
            DestroyTree(o);
        }
        destroyObjects_.clear();
        destroyComponents_.clear();
        CompactLists();
        if (!any) return;
    }
    const SceneObject* last = nullptr;
    size_t left = 0;
    for (auto& o : objects_)
        if (leaving(*o)) {
            ++left;
            last = o.get();
        }
    if (left > 0)
        Log::Error("Unloading stopped after ", kPasses, " rounds with ", left, " objects left, the last '",
                   last->name_, "': OnDestroy handlers keep creating objects as others go");
}

void Engine::PerformSceneLoad(const std::string& name) {
    const SceneManager::Entry* entry = scenes_.FindEntry(name);
    if (!entry) return;
    // Copied, because handlers or the builder itself may call Register and replace or move the
    // entry.
    auto builder = entry->builder;
    unloading_ = true;
    DestroyAllObjects(true);
    unloading_ = false;
    // The counters and the active name are set before the builder runs, so it already sees the new
    // scene's values.
    time_.frameSinceLoad_ = 0;
    time_.physicsSinceLoad_ = 0;
    scenes_.active_ = name;
    ++scenes_.loadCount_;
    {
        // The inner scope ends the batch before the systems hear that the scene has loaded.
        CreationBatch batch(*this);
        Guard([&] { builder(*this); });
    }
    for (System* s : systems_) Guard([&] { s->OnSceneLoaded(*this); });
    scenes_.sceneLoaded.Invoke(name);
}

}  // namespace eng
