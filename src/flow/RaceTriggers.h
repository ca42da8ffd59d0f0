#pragma once
// The small components of the race scene that end the race and change it as karts pass through
// trigger volumes.
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

enum class Missiles : int32_t { Missle1 = 0, Missle2 = 1, Missle3 = 2 };

// The finish: a win for the player when no computer kart got there first, a loss otherwise.
// A kart with route progress counts once it has driven the route to the line, and only once.
class TempComplete : public eng::Component {
public:
    bool playerIsFirstForTest() const { return playerIsFirst; }

protected:
    void OnTriggerEnter(eng::Collider& other) override;

private:
    bool playerIsFirst = true;
};

// Holds the computer drivers (its direct children) back for the first 5 seconds.
class AiActivator : public eng::Component {
public:
    AiActivator();
    void ActivateAi();

protected:
    void OnStart() override;
};

// A missile pick-up: adds one missile of its kind to the player's stock, once.
class GetMissile : public eng::Component {
public:
    Missiles missiles = Missiles::Missle1;
    GetMissile();

protected:
    void OnStart() override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    void HideObject();
    eng::Ref<eng::CapsuleCollider> colider;
};

// Shows the animal rider the player chose (its direct children, one per animal).
class AnimalControl : public eng::Component {
protected:
    void OnStart() override;
};

// A torque-driven roller, steered by the "Horizontal" and "Vertical" axes.
class PlayerController : public eng::Component {
public:
    float Speed = 0;

protected:
    void OnFrame() override;
};

// Shows an effect and vanishes when the player touches it. It grants nothing.
class PowerUp : public eng::Component {
public:
    eng::Template pickupEffect;

protected:
    void OnTriggerEnter(eng::Collider& other) override;
};
