#pragma once
// Small scene components of our own content: start delays, spinning pick-ups, coins and
// self-removing effects.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace content {

// Enables the listed components after `delay` scaled seconds (computer karts that drift are not
// held back by the AI activator, so they wait here for the same start).
class RaceStartDelay : public eng::Component {
public:
    float delay = 5;
    std::vector<eng::Ref<eng::Component>> targets;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    bool done_ = false;
};

// Turns its object about the vertical axis.
class Spinner : public eng::Component {
public:
    float degreesPerSecond = 90;

protected:
    void OnFrame() override;
};

// A coin: the player picking it up pays into the race's coin count.
class CoinPickup : public eng::Component {
protected:
    void OnTriggerEnter(eng::Collider& other) override;
};

// On the pause panel: says whether ending the race now pays its reward, each time the panel opens.
class EndRewardHint : public eng::Component {
public:
    eng::Ref<eng::Text> text;

protected:
    void OnEnable() override;
};

// Destroys its object after `lifeTime` scaled seconds (explosions and bursts).
class SelfDestruct : public eng::Component {
public:
    float lifeTime = 2;

protected:
    void OnFrame() override;

private:
    float age_ = 0;
};

// Keeps its object (a sky dome) centred on the scene's camera.
class FollowCamera : public eng::Component {
protected:
    void OnLateFrame() override;
};

}  // namespace content
