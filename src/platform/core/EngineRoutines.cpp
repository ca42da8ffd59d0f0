/*
 * Runs coroutines on behalf of components and calls their operations by name after a delay.
 * StartRoutine registers a coroutine and runs its first part, Suspend records what it waits for,
 * and ResumeRoutines continues the entries whose wait is over. Stopping only marks an entry
 * cancelled, and PruneRoutines erases it once no walk is under way. Both features retain the
 * owner's life block, so they can tell that the owner is gone without touching it.
 */
#include "platform/core/Engine.h"

namespace eng {

// ---------------------------------------------------------------- routines

void Routine::promise_type::unhandled_exception() {
    // Rethrowing lets the current exception be sorted by type. It is swallowed here, so the
    // coroutine goes on to its final suspend point.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown exception in a routine");
    }
}

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double seconds) {
    h.promise().engine->Suspend(h.promise().id, kind, seconds);
}
}  // namespace detail

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint64_t id = ++nextRoutineId_;
    // The promise and routineById_ must be filled in before the first Resume, because the routine
    // may suspend during it and Suspend finds the entry by id.
    h.promise().engine = this;
    h.promise().id = id;
    detail::Retain(owner.lifeBlock());
    auto entry = std::make_unique<RoutineEntry>(RoutineEntry{id, h, &owner, owner.lifeBlock()});
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    routineById_.emplace(id, &e);
    // The first part runs at once.
    if (!Resume(e)) {
        DestroyRoutine(e);
        PruneRoutines();
    }
    return RoutineHandle{id};
}

bool Engine::Resume(RoutineEntry& e) {
    // False when the routine is finished or was cancelled while it ran.
    e.running = true;
    // Cleared before resuming, since Suspend sets the next wait from inside resume(); clearing it
    // afterwards would lose that wait.
    e.wait = WaitKind::None;
    e.handle.resume();
    e.running = false;
    return !(e.handle.done() || e.cancelled);
}

// The routine must be suspended, as destroying a running coroutine is undefined. The entry stays
// listed, cancelled and without a handle, which is the state PruneRoutines erases.
void Engine::DestroyRoutine(RoutineEntry& e) {
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
    detail::Release(e.ownerLife);
    e.ownerLife = nullptr;
    e.cancelled = true;
    routinesToPrune_ = true;
}

void Engine::PruneRoutines() {
    if (routineWalks_ > 0 || !routinesToPrune_) return;
    routinesToPrune_ = false;
    std::erase_if(routines_, [this](const std::unique_ptr<RoutineEntry>& e) {
        // A routine cancelled while running still has its handle, so its entry outlives the Resume
        // call that is using it.
        if (!e->cancelled || e->handle) return false;
        routineById_.erase(e->id);
        return true;
    });
}

void Engine::Suspend(uint64_t id, WaitKind kind, double seconds) {
    auto it = routineById_.find(id);
    if (it == routineById_.end()) return;
    RoutineEntry& e = *it->second;
    e.wait = kind;
    switch (kind) {
        case WaitKind::ScaledSeconds:
            e.due = time_.scaledTime_ + seconds;
            // The mark holds even a zero wait until a later frame: suspended on frame 10 for 0
            // seconds, it is due on frame 11 at the earliest.
            e.mark = time_.frameCount_;
            break;
        case WaitKind::RealSeconds:
            e.due = time_.realTime_ + seconds;
            e.mark = time_.frameCount_;
            break;
        case WaitKind::Frame:
            e.mark = time_.frameCount_;
            break;
        case WaitKind::PhysicsStep:
            e.mark = time_.physicsSteps_;
            break;
        case WaitKind::None:
            break;
    }
}

void Engine::ResumeRoutines(WaitKind kind) {
    // Routines started during the walk wait for the next one; entries stopped during it are
    // removed after it, so the indices hold.
    ++routineWalks_;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        // The running check keeps a nested walk from resuming a routine that is already on the
        // call stack.
        if (e.cancelled || e.wait != kind || e.running) continue;
        if (!e.ownerLife || !e.ownerLife->alive) {
            DestroyRoutine(e);
            continue;
        }
        bool due = false;
        switch (kind) {
            case WaitKind::Frame:
                due = time_.frameCount_ > e.mark;
                break;
            case WaitKind::ScaledSeconds:
                // The 1e-9 absorbs rounding in the clock: with due at 0.3, a time of 0.2999999995
                // counts as reached.
                due = time_.frameCount_ > e.mark && time_.scaledTime_ + 1e-9 >= e.due;
                break;
            case WaitKind::RealSeconds:
                due = time_.frameCount_ > e.mark && time_.realTime_ + 1e-9 >= e.due;
                break;
            case WaitKind::PhysicsStep:
                due = time_.physicsSteps_ > e.mark;
                break;
            case WaitKind::None:
                break;
        }
        if (due && !Resume(e)) DestroyRoutine(e);
    }
    --routineWalks_;
    PruneRoutines();
}

void Engine::StopRoutine(RoutineHandle h) {
    auto it = routineById_.find(h.id);
    if (it == routineById_.end()) return;
    RoutineEntry& e = *it->second;
    if (e.cancelled) return;
    if (e.running) {
        e.cancelled = true;  // destroyed when it next suspends
    } else {
        DestroyRoutine(e);
    }
    PruneRoutines();
}

void Engine::StopRoutines(const Component& owner) {
    for (auto& p : routines_) {
        RoutineEntry& e = *p;
        if (e.owner != &owner || e.cancelled) continue;
        if (e.running) {
            e.cancelled = true;
        } else {
            DestroyRoutine(e);
        }
    }
    PruneRoutines();
}

size_t Engine::routineCount() const {
    size_t n = 0;
    for (auto& e : routines_)
        if (!e->cancelled) ++n;
    return n;
}

void Engine::AddDelayedCall(Component& owner, std::string name, float delay) {
    detail::Retain(owner.lifeBlock());
    delayed_.push_back(
        {&owner, owner.lifeBlock(), std::move(name), time_.scaledTime_ + delay, time_.frameCount_});
}

// An empty name cancels all the owner's calls. They are only flagged, because this may run inside
// the loop of RunDelayedCalls, which erases them afterwards.
void Engine::CancelDelayedCalls(const Component& owner, std::string_view name) {
    for (auto& d : delayed_)
        if (d.owner == &owner && (name.empty() || d.name == name)) d.cancelled = true;
}

bool Engine::HasDelayedCall(const Component& owner, std::string_view name) const {
    for (auto& d : delayed_)
        if (!d.cancelled && d.owner == &owner && d.ownerLife->alive && d.name == name) return true;
    return false;
}

void Engine::RunDelayedCalls() {
    const size_t n = delayed_.size();
    for (size_t i = 0; i < n; ++i) {
        if (delayed_[i].cancelled) continue;
        if (!delayed_[i].ownerLife->alive) {
            delayed_[i].cancelled = true;
            continue;
        }
        if (time_.frameCount_ <= delayed_[i].frame || time_.scaledTime_ + 1e-9 < delayed_[i].due) continue;
        // Flagged before the call, so the operation can queue itself again and HasDelayedCall no
        // longer reports this one.
        delayed_[i].cancelled = true;
        Component* owner = delayed_[i].owner;
        // Copied, since the operation may add to delayed_ and move its elements.
        std::string name = delayed_[i].name;
        owner->CallOperation(name);
    }
    std::erase_if(delayed_, [](DelayedCall& d) {
        if (!d.cancelled) return false;
        detail::Release(d.ownerLife);
        return true;
    });
}

}  // namespace eng
