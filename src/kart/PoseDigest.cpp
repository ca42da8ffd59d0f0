#include "kart/PoseDigest.h"

#include <cstdio>
#include <cstring>

#include "kart/Kart.h"
#include "platform/core/Engine.h"

namespace Torvane {

uint64_t KartPoseDigest(eng::Engine& engine) {
    // FNV-1a over the float bits: any difference, down to the last bit, shows.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        uint32_t bits;  // memcpy, not std::bit_cast: the browser build's library lacks it
        std::memcpy(&bits, &f, sizeof bits);
        h ^= bits;
        h *= 1099511628211ull;
    };
    auto pose = [&mix](const eng::Vec3& p, const eng::Quat& q) {
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(f);
    };
    for (Kart* k : engine.FindObjectsOfType<Kart>()) {
        pose(k->transform().position(), k->transform().rotation());
        // The body never turns: the heading lives on the rotator and the drift angle, tilt and
        // spin-out on the visible model, so a fault there would not show in the body alone.
        if (const eng::Transform* r = k->rotator.get()) {
            const eng::Quat q = r->rotation();
            for (float f : {q.w, q.x, q.y, q.z}) mix(f);
        }
        if (const eng::Transform* v = k->visualHolder.get()) pose(v->localPosition(), v->localRotation());
    }
    return h;
}

std::string DigestText(uint64_t digest) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(digest));
    return buf;
}

}  // namespace Torvane
