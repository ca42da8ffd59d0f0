/*
 * These tests follow tyre marks from the wheel that draws them to their fading away. MarkRig holds
 * a lone wheel whose contact state is written through Ground and which Roll moves frame by frame,
 * while TireMarkMaker reads that state and builds strips. A strip is a separate object under the
 * ground's transform; when it ends, the maker hands it a life time and its TireMark component
 * counts down, fades and removes it. Ground must be called before Roll, since the wheel has no
 * contact until then. The final test replaces the hand-written contact with a real kart.
 */
#include <gtest/gtest.h>

#include "kart/GroundSurface.h"
#include "kart/KartWheel.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/PresentationRig.h"
#include "presentation/TireMark.h"
#include "presentation/TireMarkMaker.h"

namespace presentation_test {
namespace {

using Torvane::GroundSurfacePreset;
using Torvane::KartWheel;
using Torvane::TireMark;
using Torvane::TireMarkMaker;

// One wheel on a floor with no kart above it, so its contact state is whatever the test writes.
// It rolls forward along +z at 5 m/s by default, sliding.
class MarkRig : public Rig {
public:
    // The configure callback runs while the batch is still open, so settings such as markLength or
    // lifeTime are in place before the maker runs its first frame.
    explicit MarkRig(const std::function<void(TireMarkMaker&)>& configure = {}) {
        floor = &CreateFloor();
        eng::Engine::CreationBatch batch(engine());
        eng::SceneObject& o = engine().CreateObject("Wheel");
        o.transform().SetPosition(Vec3(0, 0.3f, 0));
        wheel = &o.AddComponent<KartWheel>();
        maker = &o.AddComponent<TireMarkMaker>();
        if (configure) configure(*maker);
    }

    // The wheel's centre is 0.3 above the floor, so the contact point lands at y = 0. The contact
    // transform matters as well, because strips are parented to it.
    void Ground(bool grounded, bool sliding) {
        wheel->grounded = grounded;
        wheel->sliding = sliding;
        wheel->contactNormal = eng::math::kUp;
        wheel->contactTr = &floor->transform();
        wheel->SetContactPoint(wheel->transform().position() - Vec3(0, 0.3f, 0));
    }

    // Frames of rolling at `speed` m/s along +z.
    void Roll(float seconds, float speed = 5) {
        // Rounding keeps the frame count right when the float quotient falls just below a whole
        // number; truncating would lose a frame there.
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) {
            // The wheel moves before the frame runs, so the maker sees the new position in that
            // same frame.
            wheel->transform().SetPosition(wheel->transform().position() + Vec3(0, 0, speed * kStep));
            Steps(1);
        }
    }

    // The result holds raw pointers that are good for immediate checks only. Tests that wait for a
    // strip to disappear keep an eng::Ref instead.
    std::vector<eng::SceneObject*> Strips() {
        std::vector<eng::SceneObject*> out;
        for (TireMark* m : engine().FindObjectsOfType<TireMark>()) out.push_back(&m->object());
        return out;
    }

    eng::SceneObject* floor = nullptr;
    KartWheel* wheel = nullptr;
    TireMarkMaker* maker = nullptr;
};

TEST(TireMarkMakerTest, AStripTakesNineCommitsOpaqueOnlyFromEdge8To18ThenTheNextContinuesIt) {
    MarkRig rig;
    rig.wheel->width = 0.25f;
    rig.wheel->rotationRate = 100;
    rig.Ground(true, true);
    rig.Roll(kart_test::KartHarness::kStep);
    ASSERT_TRUE(rig.maker->creatingMark);
    eng::Ref<eng::SceneObject> first = rig.maker->curMark;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Tire Mark");
    EXPECT_EQ(first->transform().parent(), &rig.floor->transform())
        << "lies under the ground it was drawn on";

    int commits = 0;
    int frames = 1;
    // The loop ends when the maker moves on to another strip, and the limit of 500 frames stops it
    // if that does not happen. Each commit advances curEdge by 2 because an edge is a pair of
    // vertices.
    for (int edge = rig.maker->curEdge; rig.maker->curMark == first && frames < 500; ++frames) {
        rig.Roll(kart_test::KartHarness::kStep);
        // Once the strip has changed, curEdge belongs to the next one, so comparing it with the
        // old value would fail wrongly.
        if (rig.maker->curMark != first) break;
        if (rig.maker->curEdge != edge) {
            EXPECT_EQ(rig.maker->curEdge, edge + 2);
            edge = rig.maker->curEdge;
            ++commits;
        }
    }
    EXPECT_EQ(commits, 9);
    // A commit every markGap (0.2 s) plus the commit frame itself, which does not count down.
    const float seconds = frames * kart_test::KartHarness::kStep;
    // Nine commits at 0.2 s give the lower limit of 1.8 s. The upper limit leaves room for the
    // extra frame that each commit costs.
    EXPECT_GE(seconds, 1.8f);
    EXPECT_LE(seconds, 2.2f);

    const TireMark* mark = first->GetComponent<TireMark>();
    ASSERT_NE(mark, nullptr);
    ASSERT_EQ(mark->colors.size(), 40u);
    for (size_t k = 0; k < mark->colors.size(); ++k) {
        const float a = mark->colors[k].a;
        // Edges are named by their first vertex, so edges 8 to 18 cover vertices 8 to 19. The zero
        // alpha before and after them makes a strip fade in and out along its length.
        if (k >= 8 && k <= 19) {
            EXPECT_GE(a, 0.7f) << "vertex " << k;
            EXPECT_LE(a, 1.0f) << "vertex " << k;
        } else {
            EXPECT_EQ(a, 0.0f) << "vertex " << k;
        }
    }
    EXPECT_NEAR(mark->lifeTime, 5.0f, 0.05f) << "handed over, counting down since";
    // Sixty indices are ten quads of six, which join eleven edges and so reach up to vertices 20
    // and 21. The remaining vertices of the 40 are not drawn.
    EXPECT_EQ(mark->mesh->triangles().size(), 60u);

    // The chain: the next strip starts on the last edge of this one.
    ASSERT_TRUE(rig.maker->creatingMark);
    const std::vector<Vec3>& last = mark->mesh->vertices();
    // The new strip must repeat the last two vertices of the old one exactly, or a gap would show
    // between them.
    EXPECT_EQ(rig.maker->verts[0], last[20]);
    EXPECT_EQ(rig.maker->verts[1], last[21]);
    // These two triangles form a real quad between edge 0-1 and edge 2-3. A strip that does not
    // continue another has six zeros here instead.
    EXPECT_EQ(std::vector<int>(rig.maker->tris.begin(), rig.maker->tris.begin() + 6),
              (std::vector<int>{0, 3, 1, 0, 2, 3}));
    // Strip vertices are in the floor's space; the live edge sits under the wheel, 0.1 up.
    const Vec3 live = first->transform().TransformPoint(last[20]);
    EXPECT_NEAR(live.y, 0.1f, 1e-4f);
    // The wheel is 0.25 wide and centred on x = 0, so its left edge point lies at -0.125.
    EXPECT_NEAR(live.x, -0.125f, 1e-4f);
}

TEST(TireMarkMakerTest, LiftingOffEndsTheStripAndLandingStartsAFreshOne) {
    MarkRig rig;
    rig.Ground(true, true);
    rig.Roll(0.5f);
    eng::Ref<eng::SceneObject> first = rig.maker->curMark;
    rig.Ground(false, false);
    rig.Roll(0.1f);
    EXPECT_FALSE(rig.maker->creatingMark);
    EXPECT_FALSE(rig.maker->continueMark);
    // The strip has aged for up to the 0.1 s rolled since lift-off, hence the wider tolerance.
    EXPECT_NEAR(first->GetComponent<TireMark>()->lifeTime, 5.0f, 0.15f) << "handed over when it ended";

    rig.Ground(true, true);
    rig.Roll(0.1f);
    ASSERT_TRUE(rig.maker->creatingMark);
    EXPECT_NE(rig.maker->curMark, first);
    // A fresh strip leaves its first edge at the origin and its first quad with no area. If the
    // old edge were carried over, a mark would be stretched across the jump.
    EXPECT_EQ(rig.maker->verts[0], Vec3(0.0f));
    EXPECT_EQ(std::vector<int>(rig.maker->tris.begin(), rig.maker->tris.begin() + 6), std::vector<int>(6, 0));

    // Stopping the slide on the ground does not carry over either.
    rig.Ground(true, false);
    rig.Roll(0.1f);
    EXPECT_FALSE(rig.maker->creatingMark);
    EXPECT_FALSE(rig.maker->continueMark);
}

TEST(TireMarkMakerTest, ANewSurfaceEndsTheStripAndTheNextUsesItsMaterial) {
    auto fallback = eng::Material::Create(eng::Color(0, 0, 0, 0.5f), "default mark");
    MarkRig rig([&](TireMarkMaker& m) { m.defaultMarkMaterial = fallback; });
    auto asphalt = std::make_shared<GroundSurfacePreset>();
    asphalt->tireMarkMaterial = eng::Material::Create(eng::Color(0.1f, 0.1f, 0.1f), "asphalt mark");
    auto grass = std::make_shared<GroundSurfacePreset>();
    grass->tireMarkMaterial = eng::Material::Create(eng::Color(0.2f, 0.4f, 0.1f), "grass mark");
    // The preset exists but its material is empty, so this checks the fallback to the maker's
    // default for a known surface, not for a missing one.
    auto bare = std::make_shared<GroundSurfacePreset>();  // no mark material of its own

    rig.Ground(true, true);
    rig.wheel->surfaceProps = asphalt;
    rig.Roll(0.3f);
    eng::Ref<eng::SceneObject> onAsphalt = rig.maker->curMark;
    EXPECT_EQ(onAsphalt->GetComponent<eng::MeshRenderer>()->material, asphalt->tireMarkMaterial);
    EXPECT_EQ(onAsphalt->GetComponent<eng::MeshRenderer>()->castShadows, eng::ShadowCasting::Off);

    rig.wheel->surfaceProps = grass;
    // A surface change takes two frames: the old strip ends in the first and the new one starts in
    // the second. That is why the strip count is still 1 here, and why the switch to the bare
    // surface below rolls for two frames.
    rig.Roll(kart_test::KartHarness::kStep);
    EXPECT_FALSE(rig.maker->creatingMark) << "ended in the frame the surface changed";
    EXPECT_EQ(rig.Strips().size(), 1u);
    rig.Roll(kart_test::KartHarness::kStep);
    ASSERT_TRUE(rig.maker->creatingMark);
    EXPECT_EQ(rig.maker->curMark->GetComponent<eng::MeshRenderer>()->material, grass->tireMarkMaterial);

    rig.wheel->surfaceProps = bare;
    rig.Roll(2 * kart_test::KartHarness::kStep);
    EXPECT_EQ(rig.maker->curMark->GetComponent<eng::MeshRenderer>()->material, fallback);
    EXPECT_EQ(rig.Strips().size(), 3u);
}

TEST(TireMarkMakerTest, EdgesFollowRollingDirectionSideAndOffset) {
    struct Case {
        const char* what;
        float rotationRate;
        int side;
        float offset;
        float leftX, rightX;  // world x of the edge points; the wheel is 0.5 wide at x = 0
    };
    // The sign of rotationRate times side gives the rolling direction, and rolling backward swaps
    // the left and right points. An offset of 1 shifts the mark outwards by half the width: a
    // right wheel 0.5 wide goes from -0.25..0.25 to 0..0.5, and a left wheel to -0.5..0.
    const Case cases[] = {
        {"right wheel rolling forward", 100, 1, 0, -0.25f, 0.25f},
        {"right wheel rolling backward", -100, 1, 0, 0.25f, -0.25f},
        {"standing still counts as forward", 0, 1, 0, -0.25f, 0.25f},
        {"left wheel rolling forward", -100, -1, 0, -0.25f, 0.25f},
        {"right wheel, offset outwards", 100, 1, 1, 0, 0.5f},
        {"left wheel, offset mirrored", -100, -1, 1, -0.5f, 0},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps a strip begun with one width or direction from affecting
        // the next.
        MarkRig rig([&](TireMarkMaker& m) { m.markOffset = c.offset; });
        rig.wheel->width = 0.5f;
        rig.wheel->rotationRate = c.rotationRate;
        rig.wheel->flippedSideFactor = c.side;
        rig.Ground(true, true);
        rig.Roll(kart_test::KartHarness::kStep);
        ASSERT_TRUE(rig.maker->curMarkTr) << c.what;
        const Vec3 left = rig.maker->curMarkTr->TransformPoint(rig.maker->leftPoint);
        const Vec3 right = rig.maker->curMarkTr->TransformPoint(rig.maker->rightPoint);
        EXPECT_NEAR(left.x, c.leftX, 1e-4f) << c.what;
        EXPECT_NEAR(right.x, c.rightX, 1e-4f) << c.what;
        EXPECT_NEAR(left.y, 0.1f, 1e-4f) << c.what;
        EXPECT_NEAR(left.z, rig.wheel->transform().position().z, 1e-4f) << c.what;
    }
}

TEST(TireMarkMakerTest, AnAlwaysSlideSurfaceDrawsAFaintMarkFromTheRotationRate) {
    struct Case {
        float rotationRate;
        float strength;  // opaque edges lie between 0.7 and 1 times this
    };
    // The expected strength is the size of the rotation rate divided by 100 and capped at 0.9: -50
    // gives 0.5, and 1000 would give 10 but stays at 0.9.
    for (const Case c : {Case{30, 0.3f}, Case{-50, 0.5f}, Case{1000, 0.9f}, Case{0, 0}}) {
        MarkRig rig;
        auto ice = std::make_shared<GroundSurfacePreset>();
        ice->alwaysSlide = true;
        rig.wheel->surfaceProps = ice;
        rig.wheel->rotationRate = c.rotationRate;
        // Sliding is off, so any mark here comes from the surface's alwaysSlide setting.
        rig.Ground(true, false);
        // A full strip takes at most 2.2 s by the first test's limits, so 2.5 s is enough to
        // finish one and have its colours to check.
        rig.Roll(2.5f);  // past the first full strip
        EXPECT_NEAR(rig.maker->continuousSlide, c.strength, 1e-5f);
        const auto strips = rig.Strips();
        if (c.strength == 0) {
            EXPECT_TRUE(strips.empty()) << "a wheel that does not turn leaves no mark";
            continue;
        }
        ASSERT_FALSE(strips.empty());
        const TireMark* mark = strips.front()->GetComponent<TireMark>();
        ASSERT_EQ(mark->colors.size(), 40u) << "the first strip is finished";
        // These are the opaque vertices of a finished strip. The small margin absorbs float
        // rounding in the product with the strength.
        for (size_t k = 8; k <= 19; ++k) {
            EXPECT_GE(mark->colors[k].a, 0.7f * c.strength - 1e-6f);
            EXPECT_LE(mark->colors[k].a, c.strength + 1e-6f);
        }
    }
}

TEST(TireMarkMakerTest, TooShortAMarkLengthIsReportedOnceAndDrawsNothing) {
    eng::ScopedLogCapture log;
    MarkRig rig([](TireMarkMaker& m) { m.markLength = 3; });
    rig.Ground(true, true);
    // One second is many frames, so the count of 1 below shows that the message is not repeated
    // every frame.
    rig.Roll(1);
    EXPECT_TRUE(rig.Strips().empty());
    EXPECT_EQ(log->Count("TireMarkMaker on 'Wheel': markLength is 3; a strip needs at least 4 edges, so this "
                         "wheel draws no marks"),
              1);
}

TEST(TireMarkMakerTest, DestroyingTheMakerMidStripHandsTheStripOver) {
    MarkRig rig([](TireMarkMaker& m) { m.lifeTime = 0.5f; });
    rig.Ground(true, true);
    rig.Roll(0.5f);
    eng::Ref<eng::SceneObject> strip = rig.maker->curMark;
    // The wheel object carries the maker, so destroying it ends the drawing halfway through a
    // strip. Without the hand-over, the strip would have no life time and would stay for good.
    rig.engine().Destroy(rig.wheel->object());
    rig.Steps(1);
    ASSERT_TRUE(strip) << "the strip belongs to the ground";
    EXPECT_EQ(strip->GetComponent<TireMark>()->lifeTime, 0.5f);
    rig.Simulate(0.5f + 1.0f + 0.2f);  // its life time, a fade at fadeRate 1, a margin
    EXPECT_FALSE(strip) << "faded out and gone";
}

TEST(TireMarkTest, KeepsItsLifeTimeThenFadesAndGoesUnsetItNeverFades) {
    MarkRig rig([](TireMarkMaker& m) {
        m.lifeTime = 0.5f;
        m.fadeRate = 2;
    });
    rig.Ground(true, true);
    // 0.6 s is well short of a full strip, so just one strip exists and front() below is the one
    // that was drawn.
    rig.Roll(0.6f);
    rig.Ground(true, false);
    rig.Steps(1);
    eng::Ref<eng::SceneObject> strip = rig.Strips().front();
    TireMark* mark = strip->GetComponent<TireMark>();
    // Timeline from the hand-over: at 0.4 s the life time of 0.5 s still holds. At 0.76 s the fade
    // has run for about 0.26 s, which at rate 2 leaves an alpha near 0.48. The fade takes 0.5 s in
    // all, so by 1.36 s the strip is gone.
    rig.Simulate(0.4f);
    EXPECT_FALSE(mark->fading);
    EXPECT_EQ(mark->alpha, 1.0f);
    rig.Simulate(0.36f);
    ASSERT_TRUE(mark->fading);
    EXPECT_LT(mark->alpha, 1.0f);
    // The fade has to reach the mesh itself, not just the alpha field, or the strip would look
    // unchanged until it vanished.
    for (const eng::Color& c : mark->mesh->colors()) EXPECT_LE(c.a, mark->alpha + 1e-6f);
    rig.Simulate(0.6f);
    EXPECT_FALSE(strip);

    // A strip nobody gave a life time to stays.
    eng::SceneObject& kept = rig.engine().CreateObject("kept");
    TireMark& forever = kept.AddComponent<TireMark>();
    forever.colors.assign(4, eng::Color(1, 1, 1, 1));
    // Ten seconds is far longer than the life times and fades used in these tests, so a countdown
    // starting by mistake would show.
    rig.Simulate(10);
    EXPECT_FALSE(forever.fading);
    EXPECT_EQ(forever.alpha, 1.0f);
    EXPECT_EQ(forever.colors[0].a, 1.0f);
}

TEST(TireMarkMakerTest, AKartDrivingOnAnAlwaysSlideSurfaceMarksItWithEveryWheel) {
    Rig rig;
    eng::SceneObject& floor = rig.CreateFloor();
    auto& surface = floor.AddComponent<Torvane::GroundSurface>();
    surface.props = std::make_shared<GroundSurfacePreset>();
    surface.props->alwaysSlide = true;
    // The makers are added in the callback, so they are on the wheels from the kart's first frame.
    kart_test::TestKart kart = rig.AddKart(Vec3(0, 0.7f, 0), 0, [](Torvane::StandardKart& k) {
        for (KartWheel* w : k.wheels) w->object().AddComponent<TireMarkMaker>();
    });
    rig.Settle();
    // The kart has to move: on an alwaysSlide surface the strength comes from the wheel's
    // rotation, and a wheel at rest draws nothing.
    kart.driver->accel = 1;
    rig.Simulate(1.5f);  // stays on the floor's centre tile, the one with the surface
    std::vector<TireMark*> marks = rig.engine().FindObjectsOfType<TireMark>();
    // At least one strip per wheel is expected. The number is a lower limit because a wheel that
    // ends a strip and starts another adds to it.
    EXPECT_GE(marks.size(), 4u);
    for (TireMark* m : marks) EXPECT_EQ(m->transform().parent(), &floor.transform());
    for (KartWheel* w : kart.wheels)
        EXPECT_TRUE(w->GetComponent<TireMarkMaker>()->creatingMark) << w->object().name();
}

}  // namespace
}  // namespace presentation_test
