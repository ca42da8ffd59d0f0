#pragma once
// Bullet's world and dispatcher with each stage of a step timed into the engine's profile: the
// same calls in the same order, each wrapped in a timer. Only the physics sources include this.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Profile.h"

namespace eng {

namespace stages {
// Under the step's "services": the physics world's own stages.
extern const Stage kPhysics, kPhysicsSync, kPhysicsVelocities, kPhysicsBullet, kPhysicsSweep,
    kPhysicsWriteBack, kPhysicsEvents;
}  // namespace stages

// Where the timers add up while a step runs: the stepping engine's profile, else an idle one.
struct ProfileSlot {
    StageProfile* profile = &idle;
    static inline StageProfile idle;
};

class ProfiledDispatcher final : public btCollisionDispatcher {
public:
    ProfiledDispatcher(btCollisionConfiguration* config, const ProfileSlot& slot)
        : btCollisionDispatcher(config), slot_(slot) {}
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    const ProfileSlot& slot_;
};

class ProfiledWorld final : public btDiscreteDynamicsWorld {
public:
    ProfiledWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config, const ProfileSlot& slot)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), slot_(slot) {}

    void updateAabbs() override;
    void computeOverlappingPairs() override;
    void solveConstraints(btContactSolverInfo& info) override;

protected:
    void predictUnconstraintMotion(btScalar dt) override;
    void calculateSimulationIslands() override;
    void integrateTransforms(btScalar dt) override;
    void updateActivationState(btScalar dt) override;

private:
    const ProfileSlot& slot_;
};

}  // namespace eng
