// Motion between physics steps: physics steps at 50 Hz and screens draw at 60 Hz and more, so
// without blending the karts and the camera advance one, one, one, one, then no steps a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "kart/KartHarness.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"
#include "presentation/KartCamera.h"
#include "presentation/PresentationRig.h"

namespace presentation_test {
namespace {

// (largest - smallest) / mean of the distances between successive points.
float Unevenness(const std::vector<Vec3>& points) {
    std::vector<float> d;
    for (size_t i = 1; i < points.size(); ++i) d.push_back(eng::math::Distance(points[i], points[i - 1]));
    const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
    return (*hi - *lo) / (std::accumulate(d.begin(), d.end(), 0.0f) / static_cast<float>(d.size()));
}

struct Drive {
    kart_test::RollingKart road;
    eng::Transform* camera = nullptr;
    Drive() {
        eng::Engine& e = road.h.engine();
        {
            eng::Engine::CreationBatch batch(e);
            eng::SceneObject& o = e.CreateObject("Camera");
            o.AddComponent<eng::Camera>();
            o.AddComponent<eng::AudioListener>();
            o.AddComponent<Torvane::KartCamera>().targetKart = road.k.kart;
            camera = &o.transform();
        }
        road.h.Simulate(6);  // at its top speed, the camera settled behind it
    }
    eng::Transform& model() { return *road.k.visualHolder; }
};

}  // namespace

TEST(MotionTest, AKartAtConstantSpeedMovesEvenlyOnScreenAtAnyFrameRate) {
    for (float rate : {60.0f, 144.0f}) {
        SCOPED_TRACE(rate);
        Drive drive;
        std::vector<Vec3> drawnKart, drawnCamera, stepped;
        for (int i = 0; i < static_cast<int>(rate); ++i) {
            drive.road.h.engine().Frame(1.0f / rate);
            drawnKart.push_back(drive.model().drawPosition());
            drawnCamera.push_back(drive.camera->drawPosition());
            stepped.push_back(drive.model().position());
        }
        EXPECT_GT(drive.road.k.velocity().z, 10);
        EXPECT_LT(Unevenness(drawnKart), 0.05f);
        EXPECT_LT(Unevenness(drawnCamera), 0.05f);
        // What the steps leave, frame by frame: whole steps or none, the hitch there was.
        EXPECT_GT(Unevenness(stepped), 0.9f);
    }
}

TEST(MotionTest, ATeleportIsDrawnWhereItLandsNotSweptThere) {
    Drive drive;
    Torvane::Kart& kart = *drive.road.k.kart;
    eng::Engine& e = drive.road.h.engine();
    // A placement between frames, and one made inside a physics step (as a respawn is), each
    // 5 m aside: less than the distance a blend gives up at, so only the snap keeps it still.
    class PlaceInStep : public eng::Component {
    public:
        Torvane::Kart* kart = nullptr;
        Vec3 to{0.0f};
        bool armed = false;

    protected:
        void OnPhysicsStep() override {
            if (!armed) return;
            armed = false;
            kart->PlaceAtRest(to, eng::math::Euler(0, 90, 0), 0);
        }
    };
    auto& placer = e.CreateObject("Placer").AddComponent<PlaceInStep>();
    placer.kart = &kart;
    for (bool inStep : {false, true}) {
        SCOPED_TRACE(inStep ? "inside a step" : "between frames");
        e.Frame(1.0f / 60);
        const Vec3 to = kart.transform().position() + Vec3(5, 0, 0);
        if (inStep) {
            placer.to = to;
            placer.armed = true;
            // The frame whose step placed it, drawn part of the way to the next step.
            do e.Frame(1.0f / 60);
            while (placer.armed);
        } else {
            kart.PlaceAtRest(to, eng::math::Euler(0, 90, 0), 0);
            e.Frame(1.0f / 60);
        }
        ASSERT_LT(e.time().stepFraction(), 0.9f);
        EXPECT_LT(eng::math::Distance(drive.model().drawPosition(), drive.model().position()), 0.3f);
        EXPECT_NEAR(eng::math::Distance(kart.transform().position(), to), 0, 0.3f);
        const Vec3 heading = eng::Vec3(drive.road.k.rotator->drawMatrix()[2]);
        EXPECT_GT(heading.x, 0.95f) << "turned to face +x at once";
    }
}

}  // namespace presentation_test
