#pragma once
// A coin on the track: the player driving through it pays into the race's coin count.
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

class CoinPickup : public eng::Component {
protected:
    void OnTriggerEnter(eng::Collider& other) override;
};
