// Dressing beyond the road's edges: trees and rocks, cones by the ramps. Presentation only: the
// props have no colliders and draw from their own random stream, so a race runs the same without.
#include "content/scenes/SceneBuild.h"
#include "content/scenes/TrackParts.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace content::track {

using eng::Color;
namespace m = eng::math;

void TrackAssembly::Props() const {
    // Dressing beyond the edges: trees and rocks, cones near the road.
    if (in.props && L.propDensity > 0) {
        eng::SceneObject& props = e.CreateObject("Props", &root);
        eng::Random rnd(static_cast<uint64_t>(L.propSeed) * 7919u + 17u);
        auto treeMat = eng::Material::Create(
            Color(in.palette.trees.r / 0.18f, in.palette.trees.g / 0.5f, in.palette.trees.b / 0.18f));
        // However long the road, a few thousand at most: each is checked against every sample of the
        // centre line, and 45,000 of them on a 45 km track took 9 s to place.
        constexpr float kMostProps = 4000;
        const float step = std::max(1.0f / L.propDensity, g.length / kMostProps);
        const float edge = 0.8f + L.shoulder + (L.walls ? 1.5f : 0.5f);
        for (float d = 0; d < g.length; d += step * rnd.Range(0.6f, 1.4f)) {
            float side = rnd.Value() < 0.5f ? -1.0f : 1.0f;
            TrackSample s = g.SampleAt(d);
            float off = side * (s.width * 0.5f + edge + rnd.Range(1.0f, 14.0f));
            Pose pose = g.PoseAt(d, off, 0);
            // Keep clear of other stretches of the same track.
            bool clear = true;
            for (const TrackSample& other : g.samples) {
                if (std::fabs(other.distance - d) < 30) continue;
                if (m::Distance(other.center, pose.position) < other.width * 0.5f + edge + 2) {
                    clear = false;
                    break;
                }
            }
            if (!clear) continue;
            pose.position.y -= 0.3f;
            float pick = rnd.Value();
            eng::SceneObject& p = Placed(e, "Prop", props.transform(), pose);
            p.transform().SetRotation(m::Euler(0, rnd.Range(0.0f, 360.0f), 0));
            if (pick < 0.7f) {
                Render(p, meshes.trees[rnd.Range(0, 4)], treeMat).castShadows = eng::ShadowCasting::On;
            } else {
                Render(p, meshes.rocks[rnd.Range(0, 3)], eng::Material::Create());
            }
        }
        // Cones at the ends of the ramps.
        for (const PlacedRamp& r : g.ramps) {
            for (float side : {-1.0f, 1.0f}) {
                Pose pose = g.PoseAt(r.layout.at, r.layout.offset + side * (r.layout.width * 0.5f + 0.6f));
                Render(Placed(e, "Cone", props.transform(), pose), meshes.cone, eng::Material::Create());
            }
        }
    }
}

}  // namespace content::track
