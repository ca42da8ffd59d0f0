#pragma once
// A small physics world for kart tests: floor, walls, ramps, the standard kart, Simulate().
// Frames run at the physics rate so each frame is exactly one physics step.
#include <algorithm>
#include <cmath>
#include <memory>

#include "kart/KartFixture.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace kart_test {

using eng::Vec3;

// Hands held inputs to its kart every frame, as a driver does. Runs before the kart's frame update.
class TestDriver : public eng::Component {
public:
    eng::Ref<Torvane::Kart> kart;
    float accel = 0, brake = 0, steer = 0;
    bool drift = false, boost = false;

protected:
    void OnFrame() override {
        if (!kart) return;
        kart->SetAccel(accel);
        kart->SetBrake(brake);
        kart->SetSteer(steer);
        kart->SetDrift(drift);
        kart->SetBoost(boost);
    }
};

// The standard kart with its driver and event counters.
struct TestKart : Torvane::StandardKart {
    TestDriver* driver = nullptr;
    std::shared_ptr<int> jumps = std::make_shared<int>(0), lands = std::make_shared<int>(0),
                         boostStarts = std::make_shared<int>(0), boostFails = std::make_shared<int>(0),
                         collisions = std::make_shared<int>(0), spinOuts = std::make_shared<int>(0);
    Vec3 forward() const { return rotator->forward(); }
    Vec3 velocity() const { return body->velocity(); }
};

class KartHarness {
public:
    static constexpr float kStep = 0.02f;

    explicit KartHarness(uint64_t seed = 1) : engine_(Config(seed)), runner_(engine_, kStep) {
        engine_.time().SetPhysicsStep(kStep);
        physics_ = &engine_.Install(std::make_unique<eng::PhysicsWorld>());
    }

    eng::Engine& engine() { return engine_; }
    eng::PhysicsWorld& physics() { return *physics_; }

    // A square floor whose top is at y = `top`.
    eng::SceneObject& CreateFloor(float top = 0, float size = 400) {
        return Torvane::CreateBox(engine_, "Floor", Vec3(0, top - 0.5f, 0), Vec3(size, 1, size));
    }
    eng::SceneObject& CreateBox(const Vec3& center, const Vec3& size, const Vec3& rotation = Vec3(0.0f),
                                int layer = 0) {
        return Torvane::CreateBox(engine_, "Box", center, size, rotation, layer);
    }
    // A wall across the z axis, its near face at z = `nearZ`.
    eng::SceneObject& CreateWallAcrossZ(float nearZ, float width = 40, float height = 3) {
        return Torvane::CreateBox(engine_, "Wall", Vec3(0, height * 0.5f, nearZ + 0.5f),
                                  Vec3(width, height, 1));
    }
    // A ramp rising along +z at `degrees`, starting at z = `startZ` on a floor at y = 0.
    eng::SceneObject& CreateRamp(float startZ, float degrees, float length = 20, float width = 20) {
        const float a = degrees * eng::math::kDeg2Rad;
        const float thickness = 1;
        // Centre of the slab so that its top surface starts at (0, 0, startZ).
        const Vec3 alongTop(0, std::sin(a) * length * 0.5f, std::cos(a) * length * 0.5f);
        const Vec3 down(0, -std::cos(a) * thickness * 0.5f, std::sin(a) * thickness * 0.5f);
        return Torvane::CreateBox(engine_, "Ramp", Vec3(0, 0, startZ) + alongTop + down,
                                  Vec3(width, thickness, length), Vec3(-degrees, 0, 0));
    }

    // The kart rests at y = 0.64 on a floor at 0 (suspension extended to about 0.64).
    TestKart AddKart(const Vec3& position = Vec3(0, 0.7f, 0), float yaw = 0,
                     const std::function<void(Torvane::StandardKart&)>& configure = {}) {
        Torvane::StandardKartOptions o;
        o.position = position;
        o.yawDegrees = yaw;
        o.name = "Kart" + std::to_string(++kartCount_);
        TestKart k;
        k.driver = &engine_.CreateObject("Driver " + o.name).AddComponent<TestDriver>();
        static_cast<Torvane::StandardKart&>(k) = Torvane::BuildStandardKart(engine_, o, configure);
        k.driver->kart = k.kart;
        auto count = [](std::shared_ptr<int> n) { return [n] { ++*n; }; };
        k.kart->jumpEvent.AddListener(count(k.jumps));
        k.kart->landEvent.AddListener(count(k.lands));
        k.kart->boostStartEvent.AddListener(count(k.boostStarts));
        k.kart->boostFailEvent.AddListener(count(k.boostFails));
        k.kart->spinOutEvent.AddListener(count(k.spinOuts));
        auto hits = k.collisions;
        k.kart->collisionEvent.AddListener([hits](Vec3, Vec3) { ++*hits; });
        return k;
    }

    void Simulate(float seconds) { runner_.RunFrames(static_cast<int>(std::lround(seconds / kStep))); }
    void Steps(int n) { runner_.RunFrames(n); }
    // Lets a freshly placed kart settle on its suspension with no input.
    void Settle(float seconds = 1.0f) { Simulate(seconds); }

private:
    static eng::EngineConfig Config(uint64_t seed) {
        eng::EngineConfig c;
        c.seed = seed;
        c.physicsStep = kStep;
        return c;
    }
    eng::Engine engine_;
    eng::HeadlessRunner runner_;
    eng::PhysicsWorld* physics_ = nullptr;
    int kartCount_ = 0;
};

// A kart rolling at 20 units/s on a big floor, throttle held.
struct RollingKart {
    KartHarness h;
    TestKart k;
    explicit RollingKart(const std::function<void(Torvane::StandardKart&)>& configure = {}) {
        h.CreateFloor(0, 1200);
        k = h.AddKart(Vec3(0, 0.7f, -450), 0, configure);
        h.Settle(0.5f);
        k.body->SetVelocity(Vec3(0, 0, 20));
        k.driver->accel = 1;
        h.Steps(2);
    }
    // Press drift while steering and wait for the hop to finish and the direction to be taken.
    // False if no direction came.
    [[nodiscard]] bool StartDrift(float steer) {
        k.driver->steer = steer;
        k.driver->drift = true;
        return StepUntil([&] { return k.kart->driftDir != 0; }, 30);
    }
    [[nodiscard]] bool StepUntil(const std::function<bool()>& done, int maxSteps = 1000) {
        for (int i = 0; i < maxSteps && !done(); ++i) h.Steps(1);
        return done();
    }
    // One frame with the boost button down, then released.
    void TapBoost() {
        k.driver->boost = true;
        h.Steps(1);
        k.driver->boost = false;
    }
};

}  // namespace kart_test
