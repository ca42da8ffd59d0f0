#pragma once
// Shared set-up of the presentation tests: the kart harness (frames at the physics rate) with a
// null audio system, and a "puppet" kart whose state the tests write directly.
#include <memory>

#include "kart/Kart.h"
#include "kart/KartHarness.h"
#include "platform/audio/AudioSystem.h"

namespace presentation_test {

using eng::Vec3;

class Rig : public kart_test::KartHarness {
public:
    explicit Rig(eng::AudioBackendKind audio = eng::AudioBackendKind::Null) {
        eng::AudioSystem::Install(engine(), {.backend = audio});
    }

    // A kart that never simulates (its component is disabled), so its public state stays exactly as
    // a test writes it. It has the rotator and the two spare children a kart expects, and a
    // kinematic body for the camera.
    Torvane::Kart& Puppet(const Vec3& position = Vec3(0.0f), float yaw = 0) {
        eng::Engine::CreationBatch batch(engine());
        eng::SceneObject& root = engine().CreateObject("Puppet");
        root.transform().SetPosition(position);
        eng::SceneObject& rotator = engine().CreateObject("Rotator", &root.transform());
        rotator.transform().SetLocalRotation(eng::math::Euler(0, yaw, 0));
        engine().CreateObject("Hit1", &root.transform());
        engine().CreateObject("Hit2", &root.transform());
        auto& body = root.AddComponent<eng::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        auto& kart = root.AddComponent<Torvane::Kart>();
        kart.rotator = &rotator.transform();
        kart.SetEnabled(false);
        kart.grounded = true;
        return kart;
    }
};

}  // namespace presentation_test
