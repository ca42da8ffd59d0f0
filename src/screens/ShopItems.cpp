/*
 * Answers whether a shop item is owned and drives two effects: revealing an object after its
 * purchase, and drawing a ribbon behind a kart. Ownership is read from the settings store. The
 * ribbon is a list of ageing point pairs from which the mesh is rebuilt each late frame.
 */
#include "screens/ShopItems.h"

#include <cmath>

#include "kart/Kart.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"

namespace screens {

// Without a settings store nothing counts as owned.
bool Owned(eng::Engine& engine, const ShopItemInfo& item) {
    const auto* store = engine.TryService<eng::SettingsStore>();
    return store && store->GetInt(item.key) >= 1;
}

// ---------------------------------------------------------------- shown when owned

void ShownWhenOwned::OnStart() {
    if (target) target->SetActive(item && Owned(engine(), *item));
}

void ShownWhenOwned::OnFrame() {
    // Polling rests while the target is active, so this method only reveals it and never hides it.
    if (!target || !item || target->activeSelf()) return;
    // A few times a second is soon enough after a purchase, and spares the store a read per frame.
    sinceCheck_ += engine().time().unscaledFrameTime();
    if (sinceCheck_ < 0.25f) return;
    sinceCheck_ = 0;
    if (Owned(engine(), *item)) target->SetActive(true);
}

// ---------------------------------------------------------------- rainbow trail

namespace {

// Hue from one point of the ribbon to the next: the whole rainbow in about a third of a second.
constexpr float kHueStep = 1.0f / 12;

// Wraps the hue to 0..1 and gives each channel a clamped triangle wave, offset from the others.
// Hue 1.25 becomes 0.25: red is |1.5 - 3| - 1 = 0.5, green clamps to 1 and blue to 0.
eng::Color Rainbow(float hue, float alpha) {
    const float h = hue - std::floor(hue);
    auto channel = [h](float offset) {
        const float x = std::fabs(std::fmod(h * 6 + offset, 6.0f) - 3) - 1;
        return eng::math::Clamp01(x);
    };
    return eng::Color(channel(0), channel(4), channel(2), alpha);
}

}  // namespace

void RainbowTrail::OnCreate() {
    // A free object in the world: the ribbon stays where the kart has been.
    eng::SceneObject& o = engine().CreateObject(object().name() + " RainbowTrail");
    mesh_ = eng::Mesh::Create();
    auto material = eng::Material::Create(eng::Color(1, 1, 1, 1), "rainbow trail");
    material->unlit = true;
    material->transparent = true;
    material->doubleSided = true;
    auto& renderer = o.AddComponent<eng::MeshRenderer>(mesh_, material);
    renderer.castShadows = eng::ShadowCasting::Off;
    ribbon_ = &o;
}

void RainbowTrail::OnDestroy() {
    // The ribbon was created without a parent, so it has to be destroyed here explicitly.
    if (ribbon_) engine().Destroy(*ribbon_);
}

void RainbowTrail::OnLateFrame() {
    const auto* kart = GetComponent<Torvane::Kart>();
    if (!kart || !mesh_) return;
    const float dt = engine().time().frameTime();
    for (Point& p : points_) p.age += dt;
    // Expired points go before the mesh is built, so the fade below stays above zero.
    std::erase_if(points_, [this](const Point& p) { return p.age >= lifeSeconds; });
    sinceSample_ += dt;
    // The timer keeps running while the kart is slow, so the first frame back at speed lays a
    // point at once.
    if (sinceSample_ >= sampleSeconds && kart->velMag >= minSpeed && kart->active) {
        sinceSample_ = 0;
        hue_ += kHueStep;
        const eng::Vec3 side = kart->rightDir * (width * 0.5f);
        const eng::Vec3 base = transform().position() + kart->upDir * height;
        points_.push_back({base - side, base + side, 0});
    }
    verts_.clear();
    colors_.clear();
    tris_.clear();
    for (size_t i = 0; i < points_.size(); ++i) {
        const Point& p = points_[i];
        const float alpha = 0.85f * (1 - p.age / lifeSeconds);
        // The newest point has hue_ and each older one a step less. Laying a point advances hue_
        // by the same step, so a point keeps its colour as it ages.
        const eng::Color c = Rainbow(hue_ - kHueStep * static_cast<float>(points_.size() - 1 - i), alpha);
        verts_.push_back(p.left);
        verts_.push_back(p.right);
        colors_.push_back(c);
        colors_.push_back(c);
        if (i == 0) continue;
        // Each point adds two vertices, left then right. For i = 1 the indices are 0 to 3, giving
        // triangles 0, 2, 1 and 1, 2, 3.
        const int a = static_cast<int>(2 * i - 2), b = a + 1, c2 = a + 2, d = a + 3;
        for (int v : {a, c2, b, b, c2, d}) tris_.push_back(v);
    }
    mesh_->SetVertices(std::span<const eng::Vec3>(verts_));
    mesh_->SetColors(std::span<const eng::Color>(colors_));
    mesh_->SetTriangles(std::span<const int>(tris_));
}

}  // namespace screens
