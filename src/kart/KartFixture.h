#pragma once
// The standard test kart: the object tree every kart relies on, with plain tuning. Used by the
// tests, the benchmarks and the scenario runner.
//
//   kart (Rigidbody, Kart, KartPresetControl)
//     0 rotator (the body: a sphere collider, or two capsule bumpers)
//         visual holder
//         wheel FL, FR, RL, RR (KartWheel; left ones at negative x), each with a visible wheel
//     1 Hitparticle1 (inactive)
//     2 Hitparticle2 (inactive)
#include <functional>
#include <string>

#include "kart/Kart.h"
#include "kart/KartPresetControl.h"
#include "kart/KartWheel.h"
#include "kart/Layers.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace Torvane {

struct StandardKartOptions {
    std::string name = "Kart";
    eng::Vec3 position{0.0f};
    float yawDegrees = 0;
    float mass = 100;
    int layer = layers::kKarts;
    float bodyRadius = 0.4f;  // sphere body; the wheels ride below it
    // Above 0: instead of the sphere, two capsules of this radius across the kart (bumpers over
    // the axles), `bumperWidth` end to end, at z = +-bumperZ.
    float bumperRadius = 0;
    float bumperWidth = 1;
    float bumperZ = 0;
    float bodyHeight = 0;  // centre of the body above the rotator
    // Friction of the body's material against walls and the ground it scrapes; below 0 the
    // collider keeps no material (the physics default).
    float bodyFriction = -1;
    float wheelHalfTrack = 0.5f;  // x of the wheels
    float wheelHalfBase = 0.7f;   // z of the wheels
    float wheelRadius = 0.3f;
};

struct StandardKart {
    eng::SceneObject* object = nullptr;
    Kart* kart = nullptr;
    eng::Rigidbody* body = nullptr;
    KartPresetControl* presets = nullptr;
    eng::Transform* rotator = nullptr;
    eng::Transform* visualHolder = nullptr;
    KartWheel* wheels[4] = {};
};

// A static box collider (the ground, walls and ramps of test worlds). Rotation in degrees.
eng::SceneObject& CreateBox(eng::Engine& engine, const std::string& name, const eng::Vec3& center,
                            const eng::Vec3& size, const eng::Vec3& rotationDegrees = eng::Vec3(0.0f),
                            int layer = layers::kGround);

// Builds the kart in one creation batch, so `configure` can change any scene value before the
// components are created.
StandardKart BuildStandardKart(eng::Engine& engine, const StandardKartOptions& options = {},
                               const std::function<void(StandardKart&)>& configure = {});

}  // namespace Torvane
