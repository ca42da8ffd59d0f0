#pragma once
// Multicast events: listeners are called in the order they were added.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/Object.h"

namespace eng {

using ListenerId = uint32_t;

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    ListenerId AddListener(Fn fn) { return Add(std::move(fn), nullptr); }
    // The listener is skipped (and dropped) once `owner` is destroyed, so scene wiring between
    // objects of different lifetimes never calls into a dead component.
    ListenerId AddListener(const Object& owner, Fn fn) { return Add(std::move(fn), owner.lifeBlock()); }
    void RemoveListener(ListenerId id) {
        for (auto& l : listeners_)
            if (l.id == id) l.removed = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.removed = true;
        Compact();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (auto& l : listeners_)
            if (!l.removed && (!l.owner || l.owner->alive)) ++n;
        return n;
    }
    // Listeners added during the call are not called this time; removed ones are skipped.
    void Invoke(Args... args) {
        ++depth_;
        struct Guard {
            Event* e;
            ~Guard() {
                if (--e->depth_ == 0) e->Compact();
            }
        } guard{this};
        size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            if (listeners_[i].removed) continue;
            if (listeners_[i].owner && !listeners_[i].owner->alive) {
                listeners_[i].removed = true;
                continue;
            }
            // A deque keeps this element in place if the listener adds another.
            listeners_[i].fn(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        for (auto& l : listeners_) detail::Release(l.owner);
    }

private:
    struct Listener {
        ListenerId id;
        Fn fn;
        detail::LifeBlock* owner;
        bool removed = false;
    };
    ListenerId Add(Fn fn, detail::LifeBlock* owner) {
        detail::Retain(owner);
        listeners_.push_back({++nextId_, std::move(fn), owner, false});
        return nextId_;
    }
    void Compact() {
        if (depth_ > 0) return;
        size_t w = 0;
        for (size_t r = 0; r < listeners_.size(); ++r) {
            if (listeners_[r].removed) {
                detail::Release(listeners_[r].owner);
                continue;
            }
            if (w != r) listeners_[w] = std::move(listeners_[r]);
            ++w;
        }
        listeners_.resize(w);
    }
    std::deque<Listener> listeners_;
    ListenerId nextId_ = 0;
    int depth_ = 0;
};

}  // namespace eng
