#pragma once
// The enabled components of one type in an engine, so that the renderer and the UI do not scan
// every scene object each frame. Components add themselves in OnEnable and leave in OnDisable,
// which the engine always calls before a component is deleted.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace eng {

template <class T>
class ComponentRegistry {
public:
    static ComponentRegistry& Of(Engine& engine) { return engine.Local<ComponentRegistry>(); }
    void Add(T* c) {
        if (std::find(items_.begin(), items_.end(), c) == items_.end()) items_.push_back(c);
    }
    void Remove(T* c) { std::erase(items_, c); }
    // In the order they were enabled.
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace eng
