#pragma once
// Typed multicast events of the kart namespace. Listeners run in the order they were added.
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace Torvane {

class Events {
public:
    class SingleBool : public eng::Event<bool> {};
    class DoubleBool : public eng::Event<bool, bool> {};
    class SingleFloat : public eng::Event<float> {};
    class DoubleFloat : public eng::Event<float, float> {};
    class FloatBool : public eng::Event<float, bool> {};
    class SingleVector3 : public eng::Event<eng::Vec3> {};
    class DoubleVector3 : public eng::Event<eng::Vec3, eng::Vec3> {};
};

// An event without arguments.
using SimpleEvent = eng::Event<>;

}  // namespace Torvane
