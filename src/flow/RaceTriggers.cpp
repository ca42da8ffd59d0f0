/*
 * Reacts to karts entering trigger volumes and sets up the drivers and the rider when the scene
 * starts. Triggers tell karts apart by the tags "Player" and "AiCar", and pass results and
 * pick-ups on to the shared GameplayController. Delayed steps go through Invoke, which finds a
 * method by the name its constructor gave to Expose, so the two strings must match.
 */
#include "flow/RaceTriggers.h"

#include "control/BasicWaypoint.h"
#include "control/RaceRoute.h"
#include "flow/GameplayController.h"
#include "host/AdManager.h"
#include "kart/F.h"
#include "kart/Kart.h"
#include "platform/input/Input.h"
#include "progress/PlayerPrefsController.h"

namespace Log = eng::Log;

void TempComplete::OnTriggerEnter(eng::Collider& other) {
    const eng::SceneObject& o = other.object();
    Log::Info("Triggered");
    Log::Info(o.tag());
    // Only a kart that has driven its route to this line counts, and only once: reversing over
    // the line, cutting across to it or driving through it again does nothing.
    if (Torvane::Kart* k = Torvane::F::GetTopmostParentComponent<Torvane::Kart>(other.transform())) {
        // A kart without RouteProgress skips this test and goes straight on to the tag checks.
        if (auto* progress = k->GetComponent<Torvane::RouteProgress>();
            progress && !progress->Finish(engine().time().sinceLevelLoad()))
            return;
    }
    // The first computer kart to count clears the flag, and nothing here sets it again, so a
    // player who arrives later gets the failed panel.
    if (o.CompareTag("AiCar")) {
        playerIsFirst = false;
        return;
    }
    if (!o.CompareTag("Player")) return;
    GameplayController& race = *GameplayController::instance(engine());
    if (playerIsFirst) {
        race.gameComplete();
    } else {
        race.failedPanel->SetActive(true);
    }
    // Reached after a win and a loss alike; the answer is ignored because a refused call is
    // already logged.
    AdManager::instance(engine()).OnPanelCha();
}

AiActivator::AiActivator() {
    Expose("ActivateAi", [this] { ActivateAi(); });
}

void AiActivator::OnStart() {
    for (eng::Transform* child : transform().children()) {
        auto* driver = child->object().GetComponent<Torvane::BasicWaypointFollower>();
        // Every direct child must carry a driver: one without it throws here, before the start is
        // scheduled.
        if (!driver)
            throw eng::MissingReference("missing reference: '" + child->name() +
                                        "' has no BasicWaypointFollower");
        driver->SetEnabled(false);
    }
    // The controller's copy comes first so that a scene's changed rules count; without a
    // controller the delay is the table's 5 seconds.
    const GameplayController* race = GameplayController::instance(engine()).get();
    Invoke("ActivateAi", (race ? race->rules : kRaceRules).aiStartSeconds);
}

void AiActivator::ActivateAi() {
    Log::Info("Activating Ai");
    for (eng::Transform* child : transform().children()) {
        auto* driver = child->object().GetComponent<Torvane::BasicWaypointFollower>();
        if (!driver)
            throw eng::MissingReference("missing reference: '" + child->name() +
                                        "' has no BasicWaypointFollower");
        driver->SetEnabled(true);
    }
}

GetMissile::GetMissile() {
    Expose("HideObject", [this] { HideObject(); });
}

void GetMissile::OnStart() {
    colider = GetComponent<eng::CapsuleCollider>();
}

void GetMissile::OnTriggerEnter(eng::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    GameplayController& race = *GameplayController::instance(engine());
    race.pickupAudio->Play();
    Log::Info("Player Trigger Missile");
    switch (missiles) {
        case Missiles::Missle1:
            ++race.missile1;
            break;
        case Missiles::Missle2:
            ++race.missile2;
            break;
        case Missiles::Missle3:
            ++race.missile3;
            break;
    }
    // Called after the count has changed, so that the inventory is updated from the new number.
    race.UpdateMissileInventory();
    // Off at once, since the object stays active for 2 more seconds and another touch would add a
    // second missile.
    colider->SetEnabled(false);
    // Children are found by position: the first is shown and the next two hidden, so their order
    // in the scene matters.
    transform().GetChild(0).object().SetActive(true);
    transform().GetChild(1).object().SetActive(false);
    transform().GetChild(2).object().SetActive(false);
    Invoke("HideObject", 2);
}

void GetMissile::HideObject() {
    object().SetActive(false);
}

void AnimalControl::OnStart() {
    for (eng::Transform* child : transform().children()) child->object().SetActive(false);
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine());
    const int count = static_cast<int>(transform().childCount());
    // The stored choice counts from 1. With 4 children a stored 7 is out of range, becomes 1 in
    // the preferences too, and child 0 is shown.
    if (count > 0 && (prefs.currentAnimal < 1 || prefs.currentAnimal > count)) {
        Log::Warning("race: there is no animal ", prefs.currentAnimal, " of ", count,
                     "; the first one rides");
        prefs.currentAnimal = 1;
    }
    transform().GetChild(prefs.currentAnimal - 1).object().SetActive(true);
}

void PlayerController::OnFrame() {
    auto* input = engine().TryService<eng::Input>();
    auto* body = GetComponent<eng::Rigidbody>();
    if (!body) throw eng::MissingReference("missing reference: PlayerController needs a rigid body");
    // Without an input service both axes read 0, so no torque is added.
    float h = input ? input->GetAxis("Horizontal") : 0.0f;
    float v = input ? input->GetAxis("Vertical") : 0.0f;
    body->AddTorque(eng::Vec3(h, 0, v) * Speed * engine().time().frameTime(), eng::ForceMode::Force);
}

void PowerUp::OnTriggerEnter(eng::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    // The effect takes its place from this object, so it is spawned before the object is
    // destroyed.
    engine().Spawn(pickupEffect, transform().position(), transform().rotation());
    engine().Destroy(object());
}
