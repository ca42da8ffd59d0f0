/*
 * Turns a theme and a time of day into the look of a race. One theme light entry feeds the sun,
 * fog, painted sky and track palette, so a caller should pass the same environment to each
 * function or the colours will disagree. BuildRaceLight needs only the theme, while
 * BuildRaceScenery needs a finished layout and geometry and ends by raising the start gantry.
 */
#include "content/scenes/RaceLook.h"

#include <map>
#include <string>
#include <utility>

#include "content/models/Props.h"
#include "content/models/Shapes.h"
#include "content/models/Sky.h"
#include "content/tracks/Scenery.h"
#include "flow/StartLights.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace content {

using eng::Color;
using eng::Vec3;
namespace m = eng::math;

namespace {

std::shared_ptr<eng::Texture> SkyFor(const Theme& theme, int environment) {
    // Painting a sky takes a few milliseconds: once per theme and time of day.
    static std::map<std::pair<std::string, int>, std::shared_ptr<eng::Texture>> cache;
    // Environments other than 1 share one key: 0 and 2 both give (name, 2) and get whichever sky
    // was painted first. Colours are not in the key, so a theme changed under the same name keeps
    // its old sky.
    const auto key = std::make_pair(theme.name, environment == 1 ? 1 : 2);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const ThemeLight& l = theme.Light(environment);
    models::SkyLook look;
    look.zenith = l.zenith;
    look.horizon = l.horizon;
    look.sun = l.sun;
    look.toSun = l.ToSun();
    look.clouds = l.clouds;
    look.cloud = l.cloud;
    // The remainder is 0 to 999, so the seed is 1 to 1000 and never zero. It hangs on the name
    // alone, so a theme's day and dusk skies share a seed.
    look.seed = static_cast<uint32_t>(std::hash<std::string>{}(theme.name) % 1000u) + 1;
    return cache.emplace(key, models::SkyTexture(look)).first->second;
}

}  // namespace

void BuildStartGantry(eng::Engine& e, eng::SceneObject& root, const TrackGeometry& g);

TrackPalette PaletteFor(const Theme& theme, int environment) {
    TrackPalette p;
    const ThemeLight& l = theme.Light(environment);
    p.grass = theme.groundColor;
    p.sky = l.zenith;
    p.fog = l.horizon;
    return p;
}

void BuildRaceLight(eng::Engine& e, const Theme& theme, int environment, bool sky) {
    const ThemeLight& l = theme.Light(environment);
    eng::SceneObject& sun = e.CreateObject("Sun");
    // ToSun points towards the sun and the light shines the other way, hence the minus.
    sun.transform().SetRotation(m::LookRotation(-l.ToSun(), m::kUp));
    auto& light = sun.AddComponent<eng::Light>();
    light.color = l.sun;
    light.shadowStrength = 0.7f;
    auto& settings = sun.AddComponent<eng::RenderSettings>();
    settings.ambientColor = l.ambient;
    settings.groundAmbientColor = l.groundAmbient;
    settings.fog = true;
    // The sky is painted with this same horizon colour, so distant ground fades into it without a
    // visible edge.
    settings.fogColor = l.horizon;
    settings.fogStart = l.fogStart;
    settings.fogEnd = l.fogEnd;
    if (!sky) return;
    eng::SceneObject& dome = e.CreateObject("Sky");
    auto mat = eng::Material::Create(Color(1, 1, 1), "Sky");
    mat->sky = true;
    mat->doubleSided = true;
    mat->texture = SkyFor(theme, environment);
    auto& r = dome.AddComponent<eng::MeshRenderer>(models::SkyDome(), mat);
    r.castShadows = eng::ShadowCasting::Off;
}

float SceneryDensity(eng::Quality q) {
    return eng::ForQuality(q, 0.35f, 0.7f, 1.0f);
}

void BuildRaceScenery(eng::Engine& e, eng::SceneObject& root, const TrackLayout& layout,
                      const TrackGeometry& g, const Theme& theme, int environment, eng::Quality quality) {
    BuildScenery(e, root.transform(), PlanScenery(layout, g, theme, SceneryDensity(quality)), theme,
                 theme.Light(environment), quality == eng::Quality::High);
    BuildStartGantry(e, root, g);
}

void BuildStartGantry(eng::Engine& e, eng::SceneObject& root, const TrackGeometry& g) {
    // A little ahead of the grid, so the chase camera sees it through the countdown.
    const float at = g.spawnDistance + 14;
    const TrackSample s = g.SampleAt(at);
    eng::SceneObject& gantry = e.CreateObject("StartGantry", &root.transform());
    const Pose pose = g.PoseAt(at, 0);
    gantry.transform().SetPositionAndRotation(pose.position, m::LookRotation(s.forward, m::kUp));
    auto frame = eng::Material::Create(Color(1, 1, 1), "Gantry");
    // The frame spans the road plus the edge on both sides: a width of 12 with an edge of 1 gives
    // 14.
    auto& r =
        gantry.AddComponent<eng::MeshRenderer>(ToMesh(models::GantryFrame(s.width + 2 * g.edge)), frame);
    r.isStatic = true;
    auto& lights = gantry.AddComponent<StartLights>();
    const auto lamp = ToMesh(models::GantryLamp());
    for (int i = 0; i < models::kGantryLamps; ++i) {
        eng::SceneObject& o = e.CreateObject("Lamp" + std::to_string(i + 1), &gantry.transform());
        o.transform().SetLocalPosition(models::GantryLampAt(i));
        // A material for each lamp, though the mesh is shared: StartLights holds these materials
        // in lamp order, and a common one would change all the lamps together.
        auto mat = eng::Material::Create(lights.off, "Lamp");
        mat->unlit = true;
        o.AddComponent<eng::MeshRenderer>(lamp, mat).castShadows = eng::ShadowCasting::Off;
        lights.lamps.push_back(mat);
    }
}

eng::Quality CurrentQuality(eng::Engine& e) {
    if (const auto* r = e.TryService<eng::Renderer>()) return r->quality();
    return eng::Quality::High;
}

}  // namespace content
