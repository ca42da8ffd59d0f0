#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/RaceFixture.h"

namespace {

// A kart's world box: every model under it (body, wheels, rider).
eng::Bounds KartBox(eng::SceneObject& kart) {
    eng::Bounds box;
    bool any = false;
    for (eng::MeshRenderer* r : kart.GetComponentsInChildren<eng::MeshRenderer>()) {
        const eng::Bounds b = r->worldBounds();
        if (!any) box = eng::Bounds{b.center, eng::Vec3(0.0f)};
        any = true;
        box.Encapsulate(b.min());
        box.Encapsulate(b.max());
    }
    return box;
}

// Whether `box` shows on screen closer than `nearView` metres to the camera: the screen rectangle
// of its corners in front of the camera overlaps the screen.
bool InNearView(const eng::Camera& cam, const eng::Bounds& box, eng::Vec2 screen, float nearView) {
    eng::Vec2 lo(1e9f), hi(-1e9f);
    float nearest = 1e9f;
    for (int i = 0; i < 8; ++i) {
        const eng::Vec3 corner(i & 1 ? box.max().x : box.min().x, i & 2 ? box.max().y : box.min().y,
                               i & 4 ? box.max().z : box.min().z);
        const eng::Vec3 p = cam.WorldToScreenPoint(corner, screen);
        const float depth = p.z;  // along the view, ahead of the camera
        if (depth <= cam.nearClipPlane) continue;
        nearest = std::min(nearest, depth);
        lo = glm::min(lo, eng::Vec2(p));
        hi = glm::max(hi, eng::Vec2(p));
    }
    return nearest < nearView && hi.x >= 0 && lo.x <= screen.x && hi.y >= 0 && lo.y <= screen.y;
}

}  // namespace

// Every track's start: each kart on a slot of its own, and none of the computer karts in the
// near view of the player's camera, where it would fill a corner of the screen, at any supported
// aspect ratio.
TEST(StartGridTest, OwnSlotsAndAClearView) {
    constexpr float kNearView = 12;  // metres; beyond it a kart is a small figure up the road
    constexpr float kKartWidth = 1.8f, kKartLength = 2.6f;
    const eng::Vec2 screens[] = {{1280, 720}, {2400, 1080}, {1024, 768}};
    for (int level = 0; level <= content::kLevelCount; ++level) {
        SCOPED_TRACE(level == 0 ? std::string("free mode") : "level " + std::to_string(level));
        RaceFixture f(content::RaceSceneOptions{.presentation = true}, 1);
        f.Start(level == 0 ? 1 : level, level == 0 ? 1 : 2);
        f.run.RunFrames(30);  // the camera settles behind the kart during the countdown
        eng::Camera* cam = eng::Camera::Main(f.engine);
        ASSERT_NE(cam, nullptr);
        std::vector<eng::SceneObject*> field;
        for (eng::SceneObject* o : f.engine.FindAllWithTag("AiCar"))
            if (o->GetComponent<Torvane::Kart>()) field.push_back(o);
        ASSERT_FALSE(field.empty());
        for (eng::SceneObject* ai : field)
            for (eng::Vec2 s : screens)
                EXPECT_FALSE(InNearView(*cam, KartBox(*ai), s, kNearView))
                    << ai->name() << " at " << s.x << "x" << s.y;

        // Slots apart: side by side by more than a kart's width, or one behind the other by more
        // than its length, measured in the player's frame (the grid stands along the start).
        field.push_back(f.race().player.get());
        const eng::Transform& start = f.race().player->transform();
        for (size_t i = 0; i < field.size(); ++i)
            for (size_t j = i + 1; j < field.size(); ++j) {
                const eng::Vec3 d = start.InverseTransformDirection(field[j]->transform().position() -
                                                                    field[i]->transform().position());
                EXPECT_TRUE(std::fabs(d.x) >= kKartWidth || std::fabs(d.z) >= kKartLength)
                    << field[i]->name() << " and " << field[j]->name() << ": " << d.x << ", " << d.z;
            }
    }
}
