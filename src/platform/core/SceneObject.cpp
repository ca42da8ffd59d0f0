/*
 * Keeps a scene object's components and its active state in step with the engine. The constructor
 * gives every object its transform directly, while later components go through Attach, which hands
 * them to the engine. Both bump the shared component epoch, which makes remembered GetComponent
 * answers stale. An active change runs down the transform hierarchy through RefreshActive.
 */
#include "platform/core/SceneObject.h"

#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"

namespace eng {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), counters_(&engine.counters_), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->object_ = this;
    // The transform does not pass through Attach and Register, so its lifecycle flags are set
    // here.
    t->created_ = true;
    t->started_ = true;
    // Made during a physics step: wherever that step puts it, it starts there.
    if (engine.time().inPhysicsStep()) t->motion_.step = t->motion_.snap = engine.time().runningStep();
    components_.push_back(std::move(t));
    ++counters_->componentEpoch;
}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::invalid_argument("layer " + std::to_string(layer) + " of '" + name_ +
                                    "' is outside 0..31");
    layer_ = layer;
}

bool SceneObject::persistent() const {
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    return t->object().persistentRoot_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

// An object is active only if its own flag is set and its parent is active in the hierarchy.
// Descendants depend on this object through that result alone, so an unchanged result ends the
// descent. The engine hears of a parent before its children.
void SceneObject::RefreshActive() {
    const Transform* p = transform_->parent();
    bool now = activeSelf_ && (!p || p->object().activeInHierarchy());
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    engine_->OnObjectActiveChanged(*this);
    for (Transform* c : transform_->children()) c->object().RefreshActive();
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.object_ = this;
    components_.push_back(std::move(c));
    // Bumped before Register, so lookups made from there on search again.
    ++counters_->componentEpoch;
    engine_->Register(ref);
}

bool SceneObject::SendMessage(std::string_view operation, std::string_view arg) {
    bool any = false;
    // Copy: an operation may add components.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps)
        if (c->HasOperation(operation)) any = c->CallOperation(operation, arg) || any;
    return any;
}

}  // namespace eng
