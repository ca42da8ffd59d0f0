#pragma once
// A small physics world for kart tests: floor, walls, ramps, the standard kart, Simulate().
// Frames run at the physics rate so each frame is exactly one physics step.
#include <memory>

#include "kart/KartFixture.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace kart_test {

using eng::Vec3;

class KartHarness {
public:
    static constexpr float kStep = 0.02f;

    explicit KartHarness(uint64_t seed = 1) : engine_(Config(seed)), runner_(engine_, kStep) {
        engine_.time().SetPhysicsStep(kStep);
        physics_ = &engine_.Install(std::make_unique<eng::PhysicsWorld>());
    }

    eng::Engine& engine() { return engine_; }
    eng::PhysicsWorld& physics() { return *physics_; }

    // A large floor whose top is at y = `top`.
    eng::SceneObject& CreateFloor(float top = 0, float size = 400) {
        return Torvane::CreateBox(engine_, "Floor", Vec3(0, top - 0.5f, 0), Vec3(size, 1, size));
    }
    eng::SceneObject& CreateBox(const Vec3& center, const Vec3& size, const Vec3& rotation = Vec3(0.0f), int layer = 0) {
        return Torvane::CreateBox(engine_, "Box", center, size, rotation, layer);
    }
    // A wall across the z axis, its near face at z = `nearZ`.
    eng::SceneObject& CreateWallAcrossZ(float nearZ, float width = 40, float height = 3) {
        return Torvane::CreateBox(engine_, "Wall", Vec3(0, height * 0.5f, nearZ + 0.5f), Vec3(width, height, 1));
    }
    // A ramp rising along +z at `degrees`, starting at z = `startZ` on a floor at y = 0.
    eng::SceneObject& CreateRamp(float startZ, float degrees, float length = 20, float width = 20) {
        const float a = degrees * eng::math::kDeg2Rad;
        const float thickness = 1;
        // Centre of the slab so that its top surface starts at (0, 0, startZ).
        const Vec3 alongTop(0, std::sin(a) * length * 0.5f, std::cos(a) * length * 0.5f);
        const Vec3 down(0, -std::cos(a) * thickness * 0.5f, std::sin(a) * thickness * 0.5f);
        return Torvane::CreateBox(engine_, "Ramp", Vec3(0, 0, startZ) + alongTop + down, Vec3(width, thickness, length),
                                  Vec3(-degrees, 0, 0));
    }

    Torvane::StandardKart AddKart(const Vec3& position = Vec3(0, 0.7f, 0), float yaw = 0,
                                  const std::function<void(Torvane::StandardKart&)>& configure = {}) {
        Torvane::StandardKartOptions o;
        o.position = position;
        o.yawDegrees = yaw;
        o.name = "Kart" + std::to_string(++kartCount_);
        return Torvane::BuildStandardKart(engine_, o, configure);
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

}  // namespace kart_test
