// The track's static surfaces: road, kerbs, shoulders, walls, the free-mode arena and the ramps.
#include "content/models/Shapes.h"
#include "content/models/Textures.h"
#include "content/scenes/SceneBuild.h"
#include "content/scenes/TrackParts.h"
#include "kart/GroundSurface.h"
#include "kart/Wall.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace content::track {

using eng::Color;
namespace m = eng::math;

namespace {

// Multiplies a mesh's vertex colours (the palette of the second environment).
MeshData Tinted(const MeshData& md, const Color& from, const Color& to) {
    // Each channel is scaled by to / from, with `from` held at 0.01 or more against division by
    // zero. Going from 0.2 to 0.4 doubles it: 0.3 becomes 0.6, while 0.7 stops at 1. The mesh
    // passed in is left as it was, and alpha is kept.
    MeshData out = md;
    float fr = to.r / std::max(from.r, 0.01f), fg = to.g / std::max(from.g, 0.01f),
          fb = to.b / std::max(from.b, 0.01f);
    for (Color& c : out.colors)
        c = Color(m::Clamp01(c.r * fr), m::Clamp01(c.g * fg), m::Clamp01(c.b * fb), c.a);
    return out;
}

// A static surface: mesh colliders, ground surface and the visible mesh, in pieces of about
// 80 m so that a wheel's ray meets only the piece below it.
eng::SceneObject& Surface(eng::Engine& e, const std::string& name, eng::Transform& parent, const MeshData& md,
                          const SurfaceInfo* surface, bool wall,
                          const std::shared_ptr<eng::Material>& look = nullptr) {
    // The pieces become children of one group, which is returned. `surface` may be null, as it is
    // for walls and the fence, and then no GroundSurface is added.
    eng::SceneObject& group = e.CreateObject(name, &parent);
    int n = 0;
    for (const MeshData& piece : SplitByCells(md, 80.0f)) {
        eng::SceneObject& o = e.CreateObject(name + std::to_string(n++), &group.transform());
        auto& col = o.AddComponent<eng::MeshCollider>();
        col.vertices = piece.vertices;
        col.indices = piece.indices;
        if (surface) o.AddComponent<Torvane::GroundSurface>().props = surface->preset;
        if (wall) {
            o.AddComponent<Torvane::Wall>();
            col.material = WallMaterial();
        }
        // Without a `look`, each piece gets a material of its own; pass one to have the pieces
        // share it.
        auto& r = Render(o, ToMesh(piece), look ? look : eng::Material::Create());
        r.isStatic = true;
    }
    return group;
}

// One material per textured surface of the track, shared by all its pieces so they batch.
std::shared_ptr<eng::Material> Textured(const char* name, std::shared_ptr<eng::Texture> texture,
                                        const Color& tint) {
    auto mat = eng::Material::Create(tint, name);
    mat->texture = std::move(texture);
    return mat;
}

// The tint that turns a surface coloured `from` into `to`. Equal colours give 1 as long as the
// channels are at least 0.01. Unlike Tinted it does not clamp, so 0.6 over 0.3 gives 2.
Color Ratio(const Color& to, const Color& from) {
    return Color(to.r / std::max(from.r, 0.01f), to.g / std::max(from.g, 0.01f),
                 to.b / std::max(from.b, 0.01f));
}

}  // namespace

}  // namespace content::track

namespace content {

// Built at the first call and shared from then on, so a change made through the returned pointer
// reaches every wall that uses it.
std::shared_ptr<eng::PhysicsMaterial> WallMaterial() {
    static const std::shared_ptr<eng::PhysicsMaterial> slick = [] {
        auto m = std::make_shared<eng::PhysicsMaterial>();
        m->dynamicFriction = m->staticFriction = 0;
        return m;
    }();
    return slick;
}

}  // namespace content

namespace content::track {

void TrackAssembly::Surfaces() const {
    const SurfaceTable& surfaces = *in.surfaces;
    const SurfaceInfo& road = FindSurface(surfaces, L.roadSurface, L.file, "roadSurface");
    // Held by value, unlike the road's, because its preset may be swapped below.
    SurfaceInfo shoulder = FindSurface(surfaces, L.shoulderSurface, L.file, "shoulderSurface");
    if (in.wetShoulders && shoulder.preset->spray != Torvane::GroundSpray::None) {
        // Copying the SurfaceInfo copies only the pointer to its preset. The preset itself is
        // cloned before its spray changes, or the surface table would change too, and with it
        // whatever else uses that preset.
        shoulder.preset = std::make_shared<Torvane::GroundSurfacePreset>(*shoulder.preset);
        shoulder.preset->spray = Torvane::GroundSpray::Splash;
    }
    // The tints are ratios to this palette, so a track that uses the same colours comes out
    // unchanged.
    const TrackPalette dayPalette = PaletteFor(1);
    const Color day = dayPalette.grass;
    const Color& paint = in.palette.paint;
    // White, because the grass colour comes from the tinted vertex colours; shoulders and arena
    // share this material.
    auto grass = Textured("Grass", models::GrassTexture(), Color(1, 1, 1));
    Surface(e, "Road", root, g.road, &road, false,
            Textured("Road", models::RoadTexture(), Ratio(in.palette.road, dayPalette.road)));
    if (!g.curbs.vertices.empty())
        Surface(e, "Curbs", root, g.curbs, &road, false, Textured("Curbs", models::KerbTexture(), paint));
    if (!g.shoulders.vertices.empty())
        Surface(e, "Shoulders", root, Tinted(g.shoulders, day, in.palette.grass), &shoulder, false, grass);
    if (!g.walls.vertices.empty())
        Surface(e, "Walls", root, g.walls, nullptr, true, Textured("Walls", models::WallTexture(), paint));
    if (!g.arena.vertices.empty()) {
        // Looked up only when there is an arena, so a layout without one is not held to naming a
        // valid arena surface.
        const SurfaceInfo& arena = FindSurface(surfaces, L.arenaSurface, L.file, "arena.surface");
        Surface(e, "Ground", root, Tinted(g.arena, day, in.palette.grass), &arena, false, grass);
        Surface(e, "Fence", root, g.fence, nullptr, true, Textured("Fence", models::FenceTexture(), paint));
    }
    for (const PlacedRamp& r : g.ramps) Surface(e, "Ramp", root, r.mesh, &road, false);
}

}  // namespace content::track
