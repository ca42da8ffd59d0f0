/*
 * Connects a component to its scene object and engine. Routines and delayed calls are forwarded to
 * the engine with the component as owner, while named operations are kept here and found by a
 * linear search. Hooks and operations run inside Engine::Guard, so the failure rule applies to
 * them. Most methods go through object_, which must be set before they are used.
 */
#include "platform/core/Component.h"

#include <charconv>
#include <stdexcept>

#include "platform/core/Engine.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}
const std::string& Component::name() const {
    return object_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before creation, or under an inactive object, only the flag changes and no hook runs here.
    if (!created_ || !object_->activeInHierarchy()) return;
    Engine& e = engine();
    if (enabled) {
        if (!onEnableCalled_) {
            // Set before the hook runs, so an OnEnable that disables its own component still gets
            // the matching OnDisable.
            onEnableCalled_ = true;
            e.Guard([&] { OnEnable(); });
        }
    } else if (onEnableCalled_) {
        onEnableCalled_ = false;
        e.Guard([&] { OnDisable(); });
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return engine().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    engine().StopRoutine(handle);
}
void Component::StopAllRoutines() {
    engine().StopRoutines(*this);
}

void Component::Expose(std::string name, std::function<void()> op) {
    // Wrapped to ignore the argument, so both kinds of operation are stored and called alike.
    ops_.push_back({std::move(name), [op = std::move(op)](std::string_view) { op(); }});
}
void Component::Expose(std::string name, std::function<void(std::string_view)> op) {
    ops_.push_back({std::move(name), std::move(op)});
}
int32_t Component::NumberArgument(std::string_view operation, std::string_view arg) const {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    // The whole text must be used up: "12x" stops at the x and fails, as do an empty argument, "
    // 5", "+5" and 2147483648, which is one too large.
    if (arg.empty() || ec != std::errc() || end != arg.data() + arg.size())
        throw std::invalid_argument(object_->name() + "." + std::string(operation) + ": argument '" +
                                    std::string(arg) + "' is not a whole number");
    return value;
}
bool Component::HasOperation(std::string_view name) const {
    for (auto& op : ops_)
        if (op.name == name) return true;
    return false;
}
bool Component::CallOperation(std::string_view name, std::string_view arg) {
    for (auto& op : ops_) {
        if (op.name == name) {
            // Copied because the operation may call Expose, which can move ops_ and destroy the
            // function while it runs. With duplicate names the first one exposed wins.
            auto fn = op.fn;
            engine().Guard([&] { fn(arg); });
            // Means that the name was found, not that the operation succeeded.
            return true;
        }
    }
    return false;
}

void Component::Invoke(std::string_view name, float delaySeconds) {
    // An unknown name is reported here, at the call that caused it, and nothing is scheduled.
    if (!HasOperation(name)) {
        Log::Error("Trying to Invoke method: ", object_->name(), ".", name, " couldn't be called.");
        return;
    }
    engine().AddDelayedCall(*this, std::string(name), delaySeconds);
}
void Component::CancelInvoke() {
    engine().CancelDelayedCalls(*this, {});
}
void Component::CancelInvoke(std::string_view name) {
    engine().CancelDelayedCalls(*this, name);
}
bool Component::IsInvoking(std::string_view name) const {
    return engine().HasDelayedCall(*this, name);
}

// The base version of a physics or frame hook sets its bit when it runs. A hook that is not
// overridden is therefore called once and skipped from then on. An override that calls the base
// version sets the bit too, and gets no further calls.
bool HookDispatch::Wants(const Component& c, uint32_t hook) {
    return (c.missingHooks_ & hook) == 0;
}
// The dispatch functions below test only Wants, so whoever calls them must check this first. Both
// the component and its object are tested, as either may be awaiting destruction.
bool HookDispatch::Runnable(const Component& c) {
    return c.started_ && c.enabled_ && !c.dying_ && !c.destroyRequested() && c.object_->activeInHierarchy() &&
           !c.object_->destroyRequested();
}

namespace {
template <class F>
void Run(Component& c, uint32_t hook, F&& f) {
    if (!HookDispatch::Wants(c, hook)) return;
    c.engine().Guard(f);
}
}  // namespace

void HookDispatch::ContactBegin(Component& c, const Collision& col) {
    Run(c, hooks::kContactBegin, [&] { c.OnContactBegin(col); });
}
void HookDispatch::ContactPersist(Component& c, const Collision& col) {
    Run(c, hooks::kContactPersist, [&] { c.OnContactPersist(col); });
}
void HookDispatch::TriggerEnter(Component& c, Collider& other) {
    Run(c, hooks::kTriggerEnter, [&] { c.OnTriggerEnter(other); });
}
void HookDispatch::TriggerStay(Component& c, Collider& other) {
    Run(c, hooks::kTriggerStay, [&] { c.OnTriggerStay(other); });
}
void HookDispatch::TriggerExit(Component& c, Collider& other) {
    Run(c, hooks::kTriggerExit, [&] { c.OnTriggerExit(other); });
}

}  // namespace eng
