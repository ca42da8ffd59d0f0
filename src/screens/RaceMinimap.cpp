#include "screens/RaceMinimap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "control/KartIdentity.h"
#include "flow/GameplayController.h"

namespace screens {

namespace {

constexpr int kDotTexels = 32;
// Half the road's drawn width, half the finish bar's length and its half thickness, in texels of
// the route texture.
constexpr float kRoadHalfTexels = 2.2f;
constexpr float kFinishHalfTexels = 5.0f;
constexpr float kFinishThickTexels = 1.2f;
constexpr float kEdgeTexels = 1.6f;

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A soft white disc, tinted by each dot's colour; one for every race.
std::shared_ptr<eng::Texture> DotTexture() {
    static const std::shared_ptr<eng::Texture> dot = [] {
        std::vector<uint8_t> rgba(static_cast<size_t>(kDotTexels * kDotTexels * 4));
        const float r = kDotTexels * 0.5f;
        for (int y = 0; y < kDotTexels; ++y)
            for (int x = 0; x < kDotTexels; ++x) {
                const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
                // A dark rim keeps a dot readable over the white road.
                const float shade = d > r - 4.0f ? 0.15f : 1.0f;
                uint8_t* p = &rgba[static_cast<size_t>((y * kDotTexels + x) * 4)];
                p[0] = p[1] = p[2] = Byte(shade);
                p[3] = Byte(r - d);
            }
        auto t = std::make_shared<eng::Texture>(kDotTexels, kDotTexels, std::move(rgba));
        t->repeat = false;
        return t;
    }();
    return dot;
}

}  // namespace

void RaceMinimap::OnStart() {
    GameplayController* race = GameplayController::instance(engine()).get();
    eng::SceneObject* player = race ? race->player.get() : nullptr;
    Torvane::RouteProgress* mine = player ? player->GetComponent<Torvane::RouteProgress>() : nullptr;
    eng::Image* image = map ? map->object().GetComponent<eng::Image>() : nullptr;
    if (!mine || !mine->route || mine->route->samples.size() < 2 || !image) {
        // Nothing to draw a map of.
        if (map) map->object().SetActive(false);
        return;
    }
    const Torvane::RaceRoute& route = *mine->route;
    Fit(route);
    image->texture = Draw(route);
    image->color = eng::Color(1, 1, 1, 1);
    for (Torvane::RouteProgress* p : engine().FindObjectsOfType<Torvane::RouteProgress>())
        if (p != mine && p->route.get() == &route) {
            // A rival's dot in its own colour, as on the strip and its kart.
            const auto* who = p->GetComponent<Torvane::KartIdentity>();
            dots_.push_back({&p->transform(), &AddDot("MinimapDot", who ? who->color : dotColor, dotSize)});
        }
    dots_.push_back({&mine->transform(), &AddDot("MinimapPlayerDot", playerDotColor, playerDotSize)});
    Refresh();
}

void RaceMinimap::Fit(const Torvane::RaceRoute& route) {
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
    for (const Torvane::RouteSample& s : route.samples) {
        minX = std::min(minX, s.center.x);
        maxX = std::max(maxX, s.center.x);
        minZ = std::min(minZ, s.center.z);
        maxZ = std::max(maxZ, s.center.z);
    }
    // The longer side fills the map within its margin; the shorter is centred.
    const float span = std::max({maxX - minX, maxZ - minZ, 1.0f});
    scale_ = (1.0f - 2.0f * margin) / span;
    origin_ = {(minX + maxX) * 0.5f - 0.5f / scale_, (minZ + maxZ) * 0.5f - 0.5f / scale_};
}

eng::Vec2 RaceMinimap::MapPoint(const eng::Vec3& world) const {
    return {(world.x - origin_.x) * scale_, (world.z - origin_.y) * scale_};
}

std::shared_ptr<eng::Texture> RaceMinimap::Draw(const Torvane::RaceRoute& route) const {
    const int n = std::max(texels, 8);
    // Coverage of every texel by the centre line drawn kRoadHalfTexels wide, and by the finish bar
    // across it; each segment touches only the texels of its own box.
    std::vector<float> road(static_cast<size_t>(n * n), 0.0f), finish(road.size(), 0.0f);
    auto texel = [&](const eng::Vec3& p) { return MapPoint(p) * static_cast<float>(n); };
    auto stamp = [&](std::vector<float>& cover, eng::Vec2 a, eng::Vec2 b, float halfWidth) {
        const eng::Vec2 ab = b - a;
        const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
        const float reach = halfWidth + 1.0f;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
        const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
        const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const eng::Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
                const float d = glm::distance(p, a + ab * t);
                float& c = cover[static_cast<size_t>(y * n + x)];
                c = std::max(c, std::clamp(halfWidth + 0.5f - d, 0.0f, 1.0f));
            }
    };
    // The road's dark edge keeps the thin line readable over a bright sky.
    std::vector<float> edge(road.size(), 0.0f);
    const size_t count = route.samples.size();
    const size_t segments = route.closed ? count : count - 1;
    for (size_t i = 0; i < segments; ++i) {
        const eng::Vec3 &a = route.samples[i].center, &b = route.samples[(i + 1) % count].center;
        stamp(road, texel(a), texel(b), kRoadHalfTexels);
        stamp(edge, texel(a), texel(b), kRoadHalfTexels + kEdgeTexels);
    }
    const Torvane::RouteSample& line = route.samples[route.SampleIndexAt(route.finishDistance)];
    const eng::Vec2 across =
        eng::math::Normalized(texel(line.center + line.right) - texel(line.center)) * kFinishHalfTexels;
    stamp(finish, texel(line.center) - across, texel(line.center) + across, kFinishThickTexels);

    std::vector<uint8_t> rgba(road.size() * 4);
    for (size_t i = 0; i < road.size(); ++i) {
        const float f = finish[i];
        // The road over its edge, the finish over both.
        const float r = road[i], top = std::max(r, f);
        const eng::Color line{roadColor.r + (finishColor.r - roadColor.r) * f,
                              roadColor.g + (finishColor.g - roadColor.g) * f,
                              roadColor.b + (finishColor.b - roadColor.b) * f, 1};
        const eng::Color c{line.r * top + edgeColor.r * (1 - top), line.g * top + edgeColor.g * (1 - top),
                           line.b * top + edgeColor.b * (1 - top),
                           std::max({roadColor.a * r, finishColor.a * f, edgeColor.a * edge[i]})};
        rgba[i * 4 + 0] = Byte(c.r);
        rgba[i * 4 + 1] = Byte(c.g);
        rgba[i * 4 + 2] = Byte(c.b);
        rgba[i * 4 + 3] = Byte(c.a);
    }
    auto t = std::make_shared<eng::Texture>(n, n, std::move(rgba));
    t->repeat = false;
    return t;
}

eng::UiRect& RaceMinimap::AddDot(const char* name, const eng::Color& color, eng::Vec2 size) {
    eng::SceneObject& o = engine().CreateObject(name, &map->transform());
    auto& rect = o.AddComponent<eng::UiRect>();
    rect.Place({0, 0}, eng::Vec2(0.0f), size);
    rect.pivot = {0.5f, 0.5f};
    auto& image = o.AddComponent<eng::Image>();
    image.color = color;
    image.texture = DotTexture();
    image.raycastTarget = false;
    return rect;
}

void RaceMinimap::OnLateFrame() {
    Refresh();
}

void RaceMinimap::Refresh() {
    for (const Dot& d : dots_) {
        const eng::Transform* kart = d.kart.get();
        eng::UiRect* rect = d.rect.get();
        if (!kart || !rect) continue;
        // A kart off the mapped ground (flung wide, falling) stays on the map's edge.
        const eng::Vec2 at = glm::clamp(MapPoint(kart->position()), eng::Vec2(0.0f), eng::Vec2(1.0f));
        if (rect->anchorMin.x != at.x || rect->anchorMin.y != at.y) rect->anchorMin = rect->anchorMax = at;
    }
}

}  // namespace screens
