/*
 * Times the stages of a Bullet step by overriding the virtual functions Bullet calls for them:
 * each override opens a StageTimer on its stage, then calls the base method, so the simulation
 * itself stays Bullet's. World and dispatcher reach the profile through a ProfileSlot held by
 * reference, so the slot must outlive both and its pointer must not be null. The pointer is read
 * on each call, so pointing the slot at another profile redirects later timings.
 */
#include "platform/physics/ProfiledWorld.h"

namespace eng {

namespace stages {
// Comes before its children: constants in one source file are initialised from top to bottom, and
// the stages below take this one or kPhysicsBullet as parent.
const Stage kPhysics = DeclareStage("physics", kStepServices);
const Stage kPhysicsSync = DeclareStage("sync", kPhysics);
const Stage kPhysicsVelocities = DeclareStage("velocities", kPhysics);
const Stage kPhysicsBullet = DeclareStage("bullet", kPhysics);
const Stage kPhysicsSweep = DeclareStage("sweep", kPhysics);
const Stage kPhysicsWriteBack = DeclareStage("write back", kPhysics);
const Stage kPhysicsEvents = DeclareStage("events", kPhysics);
}  // namespace stages

namespace {
// In the order a Bullet step runs them.
const Stage kIntegrate = DeclareStage("predict", stages::kPhysicsBullet);
const Stage kAabbs = DeclareStage("bounds", stages::kPhysicsBullet);
const Stage kBroadphase = DeclareStage("broadphase", stages::kPhysicsBullet);
const Stage kNarrowphase = DeclareStage("narrowphase", stages::kPhysicsBullet);
const Stage kIslands = DeclareStage("islands", stages::kPhysicsBullet);
const Stage kSolver = DeclareStage("solver", stages::kPhysicsBullet);
const Stage kTransforms = DeclareStage("integrate", stages::kPhysicsBullet);
const Stage kActivation = DeclareStage("activation", stages::kPhysicsBullet);
}  // namespace

// Overridden on the dispatcher because Bullet's world hands the broadphase's pairs to it for
// contact generation.
void ProfiledDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                                   const btDispatcherInfo& info, btDispatcher* dispatcher) {
    StageTimer timer(*slot_.profile, kNarrowphase);
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
}

void ProfiledWorld::updateAabbs() {
    StageTimer timer(*slot_.profile, kAabbs);
    btDiscreteDynamicsWorld::updateAabbs();
}

void ProfiledWorld::computeOverlappingPairs() {
    StageTimer timer(*slot_.profile, kBroadphase);
    btDiscreteDynamicsWorld::computeOverlappingPairs();
}

// Bullet calls this after calculateSimulationIslands, as constraints are solved island by island.
void ProfiledWorld::solveConstraints(btContactSolverInfo& info) {
    StageTimer timer(*slot_.profile, kSolver);
    btDiscreteDynamicsWorld::solveConstraints(info);
}

void ProfiledWorld::predictUnconstraintMotion(btScalar dt) {
    StageTimer timer(*slot_.profile, kIntegrate);
    btDiscreteDynamicsWorld::predictUnconstraintMotion(dt);
}

void ProfiledWorld::calculateSimulationIslands() {
    StageTimer timer(*slot_.profile, kIslands);
    btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void ProfiledWorld::integrateTransforms(btScalar dt) {
    StageTimer timer(*slot_.profile, kTransforms);
    btDiscreteDynamicsWorld::integrateTransforms(dt);
}

void ProfiledWorld::updateActivationState(btScalar dt) {
    StageTimer timer(*slot_.profile, kActivation);
    btDiscreteDynamicsWorld::updateActivationState(dt);
}

}  // namespace eng
