/*
 * Adds the start boost and the slipstream to a kart, each only when its tuning is switched on. The
 * tuning's numbers are copied into the components, so later changes to it do not reach karts
 * already built. The air lines come last, since they need the slipstream component and the kart's
 * visual holder.
 */
#include "content/scenes/RaceMoves.h"

#include "content/models/Shapes.h"
#include "content/scenes/SceneBuild.h"
#include "control/RacingMoves.h"
#include "kart/Kart.h"
#include "presentation/AirStreaks.h"

namespace content {

using eng::Vec3;

namespace {

// Four thin streaks along the kart, two either side at shoulder height and two above.
std::shared_ptr<eng::Mesh> AirLines() {
    // Built on the first call and then shared by all karts; it must not be altered for one of
    // them.
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        ShapeBuilder b;
        const eng::Color white(1, 1, 1, 1);
        const Vec3 spots[] = {
            {-0.95f, 0.45f, 0.2f}, {0.95f, 0.45f, -0.3f}, {-0.55f, 1.25f, -0.6f}, {0.6f, 1.15f, 0.5f}};
        for (const Vec3& p : spots) b.Box(At(p), Vec3(0.035f, 0.035f, 1.6f), white);
        return b.Build();
    }();
    return mesh;
}

}  // namespace

void AddRacingMoves(eng::SceneObject& o, const RacingMovesTuning& t, const RacingMovesOptions& options) {
    if (t.startBoost.on) {
        auto& s = o.AddComponent<Torvane::StartBoost>();
        s.window = t.startBoost.window;
        s.amount = t.startBoost.amount;
        s.computer = options.computer;
        s.chance = options.startChance;
    }
    // The air lines depend on the slipstream, so this return leaves them out too.
    if (!t.slipstream.on) return;
    auto& s = o.AddComponent<Torvane::Slipstream>();
    s.range = t.slipstream.range;
    s.width = t.slipstream.width;
    s.minSpeed = t.slipstream.minSpeed;
    s.fillSeconds = t.slipstream.fillSeconds;
    s.amount = t.slipstream.amount;
    const Torvane::Kart* kart = o.GetComponent<Torvane::Kart>();
    // The slipstream is already attached at this point: a kart without presentation or a visual
    // holder still has the move, just nothing to show it.
    if (!options.presentation || !kart || !kart->visualHolder) return;
    eng::Engine& e = o.engine();
    eng::SceneObject& lines = e.CreateObject("AirLines", kart->visualHolder.get());
    // Each kart gets its own material, unlike the mesh, so a change to one kart's lines leaves the
    // others alone. Its alpha starts at 0.
    auto material = eng::Material::Create(eng::Color(1, 1, 1, 0), "AirLines");
    material->transparent = true;
    material->unlit = true;
    Render(lines, AirLines(), material).castShadows = eng::ShadowCasting::Off;
    lines.SetActive(false);
    auto& shown = o.AddComponent<Torvane::SlipstreamLines>();
    shown.slipstream = &s;
    shown.lines = &lines;
    shown.material = material;
}

}  // namespace content
