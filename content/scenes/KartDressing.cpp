#include "content/scenes/KartDressing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "content/models/Shapes.h"
#include "content/scenes/SceneBuild.h"
#include "control/ItemCaster.h"
#include "kart/KartWheel.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/AirStreaks.h"
#include "presentation/BlobShadow.h"
#include "presentation/CameraShake.h"

namespace content {

using eng::Color;
using eng::Vec3;
using namespace eng::math;
using namespace Torvane;

namespace {

// ---- sound

// The player's kart sits about 6.3 m from the camera's listener: inside this it is heard in full.
constexpr float kSoundFullDistance = 8;
constexpr float kSoundFadeDistance = 120;

// Each source gets a child object of its own, so sounds can overlap with separate volume and
// pitch. The clip may be null, and looping is the default that the one-shot source switches off
// afterwards.
eng::AudioSource& AddSource(eng::Engine& e, eng::Transform& parent, const char* name, eng::AudioClipPtr clip,
                            bool playAtOnce, const KartDressingOptions& options) {
    auto& s = e.CreateObject(name, &parent).AddComponent<eng::AudioSource>();
    s.clip = std::move(clip);
    s.loop = true;
    s.playOnAwake = playAtOnce;
    s.spatialBlend = options.spatialSound ? 1.0f : 0.0f;
    s.minDistance = kSoundFullDistance;
    s.maxDistance = kSoundFadeDistance;
    return s;
}

KartAudio& AddAudio(eng::Engine& e, Kart& kart, eng::Transform& at, const KartClips& clips,
                    const KartDressingOptions& options) {
    auto& audio = kart.object().AddComponent<KartAudio>();
    audio.engineSnd = &AddSource(e, at, "Engine Sound", clips.engine, true, options);
    // Every clip is made at one loudness, so these volumes are the mix. Over a race the engines
    // average about 1 dB under the race music (kart-sim mix --part engines / --part music): they
    // sit with it, and with several karts close by the master limiter keeps the sum in bounds.
    audio.engineMinVolume = 0.34f;
    audio.engineMaxVolume = 0.76f;
    eng::AudioSource& shots = AddSource(e, at, "One Shot Sound", nullptr, false, options);
    shots.loop = false;
    audio.oneShotSource = &shots;

    // Boosts come in quickly and tail off; tyres follow the slide closely.
    audio.boostSnd =
        ConditionalSound(&AddSource(e, at, "Boost Sound", clips.boostLoop, false, options), 0.6f, 5, 2);
    audio.boostSnd.onPitch = 1.1f;
    audio.boostSnd.offPitch = 0.9f;
    audio.tireSnd = ConditionalSound(&AddSource(e, at, "Tire Sound", clips.tire, false, options), 0.5f, 6, 4);
    audio.tireSnd.onPitch = 1.05f;
    audio.tireSnd.offPitch = 0.9f;
    audio.tireSnd.onPitchRate = audio.tireSnd.offPitchRate = 0.5f;

    audio.jumpSnd = clips.jump;
    audio.landSnd = clips.land;
    audio.collisionSnds = clips.collisions;
    audio.boostStartSnd = clips.boostStart;
    audio.boostFailSnd = clips.boostFail;
    audio.defaultTireSnd = clips.tire;
    audio.itemUseSnd = clips.itemUse;
    audio.itemHitSnd = clips.itemHit;
    return audio;
}

// ---- particles

struct Looks {
    std::shared_ptr<eng::Material> smoke, glow;
};

// Built once, on the first call, and shared by every kart, so changing either material later
// changes the effects of all karts. Both are white, which leaves the colour to each emitter.
const Looks& EffectLooks() {
    static const Looks looks = [] {
        Looks l;
        l.smoke = eng::Material::Create(Color(1, 1, 1, 1), "kart smoke");
        l.smoke->transparent = l.smoke->unlit = true;
        l.glow = eng::Material::Create(Color(1, 1, 1, 1), "kart glow");
        l.glow->transparent = l.glow->unlit = l.glow->additive = true;
        return l;
    }();
    return looks;
}

struct Emitter {
    Color color;
    float rate = 20;        // per second; 0 for a burst
    int burst = 0;          // particles at once, for one-shot systems
    float speed = 1;        // m/s
    float size = 0.25f;     // m
    float lifetime = 0.5f;  // s
    float grow = 1;         // size at the end of life, times the start
    float gravity = 0;
    float cone = 15;  // degrees
    bool glow = false;
    bool local = false;  // moves with the kart (a jet) rather than being left behind in the world
};

eng::ParticleSystem& AddParticles(eng::Engine& e, eng::Transform& parent, const std::string& name,
                                  const Vec3& at, const Vec3& facing, const Emitter& em, float share) {
    eng::SceneObject& o = e.CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalRotation(LookRotation(facing, kUp));
    auto& p = o.AddComponent<eng::ParticleSystem>();
    p.playOnAwake = false;  // switched by the kart's effects
    p.startColor = em.color;
    p.startSpeed = em.speed;
    p.startSpeedRandom = em.speed * 0.3f;
    p.startLifetime = em.lifetime;
    p.startLifetimeRandom = em.lifetime * 0.3f;
    p.endSizeMultiplier = em.grow;
    p.gravityModifier = em.gravity;
    p.coneAngle = em.cone;
    p.radius = 0.05f;
    // Fewer particles at a lower quality, each a little larger so the effect still reads.
    share = std::clamp(share, 0.1f, 1.0f);
    p.startSize = em.size / std::sqrt(std::sqrt(share));
    p.maxParticles = std::max(1, static_cast<int>(std::lround(200 * share)));
    p.rateOverTime = em.rate * share;
    p.material = em.glow ? EffectLooks().glow : EffectLooks().smoke;
    if (em.local) p.simulationSpace = eng::SimulationSpace::Local;
    if (em.burst > 0) {
        p.loop = false;
        p.duration = 0.3f;
        p.rateOverTime = 0;
        p.bursts = {{0, std::max(1, static_cast<int>(std::lround(em.burst * share)))}};
    }
    return p;
}

// Rear wheel on the right, in the holder's frame: where the drift sparks fly from (mirrored to the
// drift side by the effects).
Vec3 RearRightWheel(const Kart& kart, const eng::Transform& holder) {
    // Used only when the kart has no wheels; the first wheel found always replaces it.
    Vec3 best(0.5f, 0, -0.7f);
    bool found = false;
    for (const auto& w : kart.wheels) {
        if (!w) continue;
        const Vec3 p = holder.InverseTransformPoint(w->transform().position());
        // The wheel furthest back wins, and wheels within 1 mm of each other count as level, so
        // the one further right is taken. With wheels at x = ±0.5 and z = ±0.7 the result is (0.5,
        // -0.7), whatever their order in the list.
        if (!found || p.z < best.z - 1e-3f || (std::fabs(p.z - best.z) <= 1e-3f && p.x > best.x)) best = p;
        found = true;
    }
    // If the rearmost wheel is on the left, its position is mirrored, since callers rely on a
    // right-hand point.
    return Vec3(std::fabs(best.x), best.y, best.z);
}

// The looks of the kart's effects.
// clang-format off
const Emitter kExhaust{.color = Color(0.5f, 0.5f, 0.5f, 0.3f), .size = 0.2f, .grow = 2.5f};
const Emitter kReadyExhaust{.color = Color(0.55f, 0.8f, 1, 0.6f), .rate = 35, .speed = 1.5f, .size = 0.2f, .grow = 2, .glow = true};
const Emitter kFlame{.color = Color(1, 0.45f, 0.08f, 0.9f), .rate = 70, .speed = 5, .size = 0.42f, .lifetime = 0.16f, .grow = 0.2f, .cone = 6, .glow = true, .local = true};
const Emitter kFlameCore{.color = Color(1, 0.92f, 0.55f, 1), .rate = 70, .speed = 4, .size = 0.24f, .lifetime = 0.12f, .grow = 0.3f, .cone = 4, .glow = true, .local = true};
const Emitter kBoostBurst{.color = Color(1, 0.95f, 0.7f, 1), .burst = 30, .speed = 6, .size = 0.3f, .lifetime = 0.4f, .grow = 0.2f, .cone = 35, .glow = true};
const Emitter kDriftSparks{.color = Color(1, 1, 1, 1), .rate = 40, .speed = 3, .size = 0.12f, .lifetime = 0.3f, .grow = 0.2f, .gravity = 1, .cone = 30, .glow = true, .local = true};
const Emitter kDust{.color = Color(0.62f, 0.52f, 0.36f, 0.35f), .rate = 25, .speed = 1.5f, .size = 0.35f, .lifetime = 0.7f, .grow = 2.5f, .cone = 25};
const Emitter kSplash{.color = Color(0.86f, 0.94f, 1, 0.6f), .rate = 45, .speed = 4, .size = 0.16f, .lifetime = 0.55f, .grow = 1.8f, .gravity = 1.2f, .cone = 25};
const Emitter kCollisionSparks{.color = Color(1, 0.8f, 0.3f, 1), .burst = 25, .speed = 5, .size = 0.1f, .lifetime = 0.5f, .grow = 0.2f, .gravity = 1, .cone = 40, .glow = true};
// Drift boost levels 1 to 3: blue, orange, purple (the sparks take these colours).
const Color kDriftStageColors[] = {Color(0.3f, 0.6f, 1, 1), Color(1, 0.55f, 0.1f, 1), Color(0.7f, 0.3f, 1, 1)};
// clang-format on

KartEffects& AddEffects(eng::Engine& e, Kart& kart, eng::Transform& holder,
                        const KartDressingOptions& options) {
    auto& fx = kart.object().AddComponent<KartEffects>();
    const float share = options.effects;
    const auto add = [&](eng::Transform& at, const std::string& name, const Vec3& from, const Vec3& facing,
                         const Emitter& em) { return &AddParticles(e, at, name, from, facing, em, share); };
    const Vec3 out = options.exhaust;
    const Vec3 smokeDir = kBack + Vec3(0, 0.2f, 0);  // a little upwards
    fx.exhaustParticles.particles = {add(holder, "Exhaust", out, smokeDir, kExhaust)};
    fx.exhaustBoostReadyParticles.particles = {
        add(holder, "Exhaust Boost Ready", out, smokeDir, kReadyExhaust)};
    fx.boostParticles.particles = {add(holder, "Boost Flame", out, kBack, kFlame),
                                   add(holder, "Boost Flame Core", out, kBack, kFlameCore)};
    fx.boostStartParticles = add(holder, "Boost Start", out, kBack, kBoostBurst);

    // Sparks fly back and outwards from the rear wheel.
    const Vec3 wheel = RearRightWheel(kart, holder);
    fx.driftBoostParticles.clear();
    for (size_t i = 0; i < std::size(kDriftStageColors); ++i) {
        Emitter sparks = kDriftSparks;
        sparks.color = kDriftStageColors[i];
        fx.driftBoostParticles.emplace_back(
            add(holder, "Drift Sparks " + std::to_string(i + 1), wheel, Vec3(0.5f, 0.4f, -1), sparks));
    }

    eng::ParticleSystem& hit = *add(kart.transform(), "Collision Sparks", kZero, kForward, kCollisionSparks);
    hit.simulationSpace = eng::SimulationSpace::World;
    fx.collisionParticles = &hit;
    kart.object().AddComponent<ChainDriftSparks>().effects = &fx;
    return fx;
}

OffRoadDust& AddDust(eng::Engine& e, Kart& kart, eng::Transform& holder, float share) {
    auto& dust = kart.object().AddComponent<OffRoadDust>();
    const Vec3 wheel = RearRightWheel(kart, holder);
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 at(wheel.x * side, wheel.y - 0.2f, wheel.z);
        const char* left = side < 0 ? "Left" : "Right";
        dust.dust.particles.push_back(&AddParticles(e, holder, std::string("Dust ") + left, at,
                                                    Vec3(0.3f * side, 0.5f, -1), kDust, share));
        // Water thrown higher and outwards, falling back.
        dust.splash.particles.push_back(&AddParticles(e, holder, std::string("Splash ") + left, at,
                                                      Vec3(0.6f * side, 1.1f, -0.8f), kSplash, share));
    }
    return dust;
}

// Must run once per kart: a second call would add every listener again and play each sound twice.
void WireEvents(Kart& kart, KartAudio& audio, KartEffects& fx) {
    KartAudio* a = &audio;
    KartEffects* f = &fx;
    // Listeners die with the component they call.
    kart.jumpEvent.AddListener(audio, [a] { a->PlayJumpSnd(); });
    kart.landEvent.AddListener(audio, [a] { a->PlayLandSnd(); });
    kart.boostStartEvent.AddListener(audio, [a] { a->PlayBoostStartSnd(); });
    kart.boostStartEvent.AddListener(fx, [f] { f->PlayBoostStartParticles(); });
    kart.boostFailEvent.AddListener(audio, [a] { a->PlayBoostFailSnd(); });
    kart.collisionEvent.AddListener(audio, [a](Vec3 pos, Vec3 vel) { a->PlayCollisionSnd(pos, vel); });
    kart.collisionEvent.AddListener(fx, [f](Vec3 pos, Vec3 vel) { f->PlayCollisionParticles(pos, vel); });
    // An item hit spins the kart out (so does a hazard, which sounds the same).
    kart.spinOutEvent.AddListener(audio, [a] { a->PlayItemHitSnd(); });
}

}  // namespace

void OffRoadDust::OnCreate() {
    if (!kart) kart = GetComponent<Kart>();
    dust.condition = [this] { return Spray() == GroundSpray::Dust; };
    splash.condition = [this] { return Spray() == GroundSpray::Splash; };
}

// Both limits are strict: a surface factor of exactly 0.95 or a speed of exactly 4 raises nothing.
// Without a kart, or in the air, the answer is false.
bool OffRoadDust::Raising() const {
    const Kart* k = kart.get();
    return k && k->grounded && k->maxGroundSpeed < slowSurface && k->velMag > minSpeed;
}

GroundSpray OffRoadDust::Spray() const {
    if (!Raising()) return GroundSpray::None;
    const auto surface = kart->GetWheelSurface();
    return surface ? surface->spray : GroundSpray::Dust;
}

void OffRoadDust::OnFrame() {
    // The dust takes the colour of the ground it comes from (particles already out keep theirs).
    if (const Kart* k = kart.get())
        if (const auto surface = k->GetWheelSurface())
            for (const auto& p : dust.particles)
                if (p) p->startColor = surface->sprayColor;
    dust.Update();
    splash.Update();
}

float EffectsShare(eng::Quality quality) {
    return eng::ForQuality(quality, 0.35f, 0.6f, 1.0f);
}

std::shared_ptr<eng::Material> DefaultTireMarkMaterial() {
    static const std::shared_ptr<eng::Material> mark = [] {
        auto m = eng::Material::Create(Color(0.06f, 0.06f, 0.06f, 0.55f), "tire mark");
        m->transparent = true;
        m->doubleSided = true;  // a kart sliding backwards draws its strip the other way round
        return m;
    }();
    return mark;
}

// DressKart already calls this for a caster it finds on the kart. Calling it again for that caster
// would play the use sound twice per cast.
void WireItemSounds(ItemCaster& caster, KartAudio& audio) {
    KartAudio* a = &audio;
    caster.castEvent.AddListener(audio, [a] { a->PlayItemUseSnd(); });
}

KartDressing DressKart(Kart& kart, const KartClips& clips, const KartDressingOptions& options) {
    KartDressing out;
    if (auto* existing = kart.GetComponent<KartAudio>()) {
        eng::Log::Error("DressKart: '", kart.object().name(), "' is already dressed; left as it is");
        out.audio = existing;
        out.effects = kart.GetComponent<KartEffects>();
        out.dust = kart.GetComponent<OffRoadDust>();
        for (const auto& w : kart.wheels)
            if (w)
                if (auto* m = w->GetComponent<TireMarkMaker>()) out.tireMarks.push_back(m);
        return out;
    }
    eng::Engine& e = kart.engine();
    eng::Transform& rotator = kart.rotator ? *kart.rotator : kart.transform();
    eng::Transform& holder = kart.visualHolder ? *kart.visualHolder : rotator;
    {
        // The components read their scene values when created, so they are all set first.
        eng::Engine::CreationBatch batch(e);
        out.audio = &AddAudio(e, kart, rotator, clips, options);
        out.effects = &AddEffects(e, kart, holder, options);
        out.dust = &AddDust(e, kart, holder, options.effects);
        kart.object().AddComponent<BlobShadow>();  // shows only when no shadow map is drawn
        const auto material = options.tireMarkMaterial ? options.tireMarkMaterial : DefaultTireMarkMaterial();
        for (const auto& w : kart.wheels) {
            if (!w) continue;
            auto& maker = w->object().AddComponent<TireMarkMaker>();
            maker.defaultMarkMaterial = material;
            out.tireMarks.push_back(&maker);
        }
    }
    WireEvents(kart, *out.audio, *out.effects);
    if (auto* caster = kart.GetComponent<ItemCaster>()) WireItemSounds(*caster, *out.audio);
    return out;
}

namespace {

// Thin streaks round the edge of the view, in the camera's frame (+z ahead): parallel to the
// view, so they run out from the middle towards the edges as they come closer.
std::shared_ptr<eng::Mesh> SpeedStreaks() {
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        ShapeBuilder b;
        const Color white(1, 1, 1, 1);
        constexpr int kStreaks = 18;
        for (int i = 0; i < kStreaks; ++i) {
            // Uneven spacing and depth, so they do not read as a ring.
            const float a = (static_cast<float>(i) + 0.37f * std::sin(i * 2.3f)) * 2 *
                            std::numbers::pi_v<float> / kStreaks;
            const float z = 2.6f + 0.5f * std::sin(i * 1.7f);
            b.Box(At(Vec3(1.55f * std::cos(a), 0.85f * std::sin(a), z)), Vec3(0.01f, 0.01f, 0.9f), white);
        }
        return b.Build();
    }();
    return mesh;
}

void AddSpeedLines(eng::Engine& e, eng::SceneObject& camera) {
    eng::SceneObject& lines = e.CreateObject("SpeedLines", &camera.transform());
    auto material = eng::Material::Create(Color(1, 1, 1, 0), "SpeedLines");
    material->transparent = material->unlit = true;
    Render(lines, SpeedStreaks(), material).castShadows = eng::ShadowCasting::Off;
    lines.SetActive(false);
    auto& shown = camera.AddComponent<SpeedLines>();
    shown.lines = &lines;
    shown.material = material;
    shown.opacity = 0.4f;
    shown.fadeRate = 5;
    shown.flowSpeed = 9;
    shown.flowLength = 1.4f;
}

}  // namespace

KartCamera& CreateRaceCamera(eng::Engine& engine, Kart* follow) {
    KartCamera* camera = nullptr;
    {
        eng::Engine::CreationBatch batch(engine);
        eng::SceneObject& o = engine.CreateObject("Race Camera");
        o.AddComponent<eng::Camera>();
        o.AddComponent<eng::AudioListener>();
        camera = &o.AddComponent<KartCamera>();
        o.AddComponent<CameraShake>();
        AddSpeedLines(engine, o);
    }
    if (follow) camera->Initialize(follow);
    return *camera;
}

}  // namespace content
