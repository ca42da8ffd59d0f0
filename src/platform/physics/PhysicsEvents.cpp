// Contact and trigger events: after each step the dispatcher's manifolds are read into collider
// pairs, diffed against the previous step, and handed to the components of both sides.
#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace eng {
namespace {

// A manifold keeps points up to 2 cm apart until they break. Resting bodies hover within about a
// millimetre of the surface, on either side, so "touching" allows a little gap: otherwise a ball
// resting on a mesh would flicker between begin and nothing.
constexpr float kTouchDistance = 0.01f;

bool Involves(uint64_t key, uint64_t id) {
    return (key >> 32) == id || (key & 0xffffffffu) == id;
}

Rigidbody* BodyOf(const Collider& c) {
    const Collider::Impl& ci = *c.impl();
    return ci.placement != Placement::None ? ci.body : nullptr;
}

Vec3 VelocityAt(const Collider& c, const Vec3& p) {
    Rigidbody* b = BodyOf(c);
    if (!b) return Vec3(0.0f);
    const Rigidbody::Impl& bi = *b->impl();
    return bi.PointVelocity(p, bi.stepVel, bi.stepAngVel);
}

// Calls `call` on the components of the collider's object and, for a child collider, of its body's.
template <class F>
void ForEachTarget(Collider& self, Rigidbody* body, F&& call) {
    auto visit = [&](SceneObject& o) {
        const auto& comps = o.components();
        // Handlers may add components; read the size each time.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component& c = *comps[i];
            if (HookDispatch::Runnable(c)) call(c);
        }
    };
    SceneObject& own = self.object();
    visit(own);
    if (body && &body->object() != &own) visit(body->object());
}

}  // namespace

void PhysicsWorld::Impl::CollectPairs() {
    raw.clear();
    const int manifolds = dispatcher->getNumManifolds();
    uint32_t seq = 0;
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || IsIgnored(*c0, *c1)) continue;
            Vec3 p = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal is on body 1, pointing towards body 0.
            Vec3 n0 = ToVec(pt.m_normalWorldOnB);
            bool swap = c0->impl()->id > c1->impl()->id;
            raw.push_back({PairKey(*c0, *c1), seq++, swap ? c1 : c0, swap ? c0 : c1, p, swap ? -n0 : n0,
                           pt.getDistance()});
        }
    }
    std::sort(raw.begin(), raw.end(), [](const RawPoint& x, const RawPoint& y) {
        return x.key != y.key ? x.key < y.key : x.seq < y.seq;
    });

    // Group by pair, in key order: A's view of the points, then B's.
    points.clear();
    pairs.clear();
    nextContactKeys.clear();
    nextTriggerPairs.clear();
    for (size_t i = 0; i < raw.size();) {
        size_t end = i;
        while (end < raw.size() && raw[end].key == raw[i].key) ++end;
        const RawPoint& r = raw[i];
        Pair pair{r.key,
                  r.seq,
                  r.a,
                  r.b,
                  static_cast<uint32_t>(points.size()),
                  static_cast<uint32_t>(end - i),
                  r.a->impl()->trigger || r.b->impl()->trigger,
                  false};
        for (size_t k = i; k < end; ++k)
            points.push_back({raw[k].point, raw[k].normalOnA, raw[k].separation, r.a, r.b});
        for (size_t k = i; k < end; ++k)
            points.push_back({raw[k].point, -raw[k].normalOnA, raw[k].separation, r.b, r.a});
        if (pair.trigger) {
            pair.begin =
                !std::binary_search(triggerPairs.begin(), triggerPairs.end(), TriggerPair{r.key, r.a, r.b});
            nextTriggerPairs.push_back({r.key, r.a, r.b});
        } else {
            pair.begin = !std::binary_search(contactKeys.begin(), contactKeys.end(), r.key);
            nextContactKeys.push_back(r.key);
        }
        pairs.push_back(pair);
        i = end;
    }
    // Events go out in the order Bullet found the pairs.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.seq < y.seq; });

    exits.clear();
    std::set_difference(triggerPairs.begin(), triggerPairs.end(), nextTriggerPairs.begin(),
                        nextTriggerPairs.end(), std::back_inserter(exits));
    triggerPairs.swap(nextTriggerPairs);
    contactKeys.swap(nextContactKeys);
}

void PhysicsWorld::Impl::DispatchEvents() {
    // Handlers may disable colliders (their pairs end at once, see EndPairs) or add new ones; a
    // pair is reported only while both sides are in the world and the pair is still current.
    auto live = [this](const Pair& p) { return p.a->impl()->world == this && p.b->impl()->world == this; };
    dispatching = true;
    for (const Pair& p : pairs) {
        if (!live(p)) continue;
        if (p.trigger) {
            if (p.begin) {
                DispatchTrigger(hooks::kTriggerEnter, *p.a, BodyOf(*p.a), *p.b);
                DispatchTrigger(hooks::kTriggerEnter, *p.b, BodyOf(*p.b), *p.a);
                FlushExits();
            }
            // Stay fires every step of the overlap, the first one included.
            TriggerPair key{p.key, p.a, p.b};
            if (!live(p) || !std::binary_search(triggerPairs.begin(), triggerPairs.end(), key)) continue;
            DispatchTrigger(hooks::kTriggerStay, *p.a, BodyOf(*p.a), *p.b);
            DispatchTrigger(hooks::kTriggerStay, *p.b, BodyOf(*p.b), *p.a);
            FlushExits();
            continue;
        }
        const ContactPoint* pts = points.data() + p.first;
        Vec3 at = pts[0].point;
        Vec3 relative = VelocityAt(*p.b, at) - VelocityAt(*p.a, at);
        Collision onA{p.b, BodyOf(*p.b), &p.b->transform(), relative, {pts, p.count}};
        Collision onB{p.a, BodyOf(*p.a), &p.a->transform(), -relative, {pts + p.count, p.count}};
        if (p.begin) {
            DispatchContact(hooks::kContactBegin, *p.a, onA);
            DispatchContact(hooks::kContactBegin, *p.b, onB);
            FlushExits();
        }
        // Persist fires every step of the contact, the first one included.
        if (!live(p) || !std::binary_search(contactKeys.begin(), contactKeys.end(), p.key)) continue;
        DispatchContact(hooks::kContactPersist, *p.a, onA);
        DispatchContact(hooks::kContactPersist, *p.b, onB);
        FlushExits();
    }
    for (const TriggerPair& e : exits) {
        DispatchTrigger(hooks::kTriggerExit, *e.a, BodyOf(*e.a), *e.b);
        DispatchTrigger(hooks::kTriggerExit, *e.b, BodyOf(*e.b), *e.a);
    }
    dispatching = false;
    FlushExits();
}

void PhysicsWorld::Impl::EndPairs(Collider& c, Rigidbody* body) {
    const uint64_t id = c.impl()->id;
    std::erase_if(contactKeys, [id](uint64_t k) { return Involves(k, id); });
    bool any = false;
    for (const TriggerPair& p : triggerPairs)
        if (Involves(p.key, id)) {
            pendingExits.push_back({&c, body, p.a == &c ? p.b : p.a});
            any = true;
        }
    if (!any) return;
    std::erase_if(triggerPairs, [id](const TriggerPair& p) { return Involves(p.key, id); });
    if (!dispatching) FlushExits();
}

void PhysicsWorld::Impl::FlushExits() {
    // The leaving collider is out of the world already; its body (if any) still hears the exit.
    bool outer = dispatching;
    dispatching = true;
    while (!pendingExits.empty()) {
        std::vector<PendingExit> batch;
        batch.swap(pendingExits);
        for (const PendingExit& e : batch) {
            DispatchTrigger(hooks::kTriggerExit, *e.leaving, e.leavingBody, *e.other);
            DispatchTrigger(hooks::kTriggerExit, *e.other, BodyOf(*e.other), *e.leaving);
        }
    }
    dispatching = outer;
}

void PhysicsWorld::Impl::DispatchTrigger(uint32_t hook, Collider& self, Rigidbody* selfBody,
                                         Collider& other) {
    ForEachTarget(self, selfBody, [&](Component& c) {
        switch (hook) {
            case hooks::kTriggerEnter:
                HookDispatch::TriggerEnter(c, other);
                break;
            case hooks::kTriggerStay:
                HookDispatch::TriggerStay(c, other);
                break;
            default:
                HookDispatch::TriggerExit(c, other);
                break;
        }
    });
}

void PhysicsWorld::Impl::DispatchContact(uint32_t hook, Collider& self, const Collision& collision) {
    ForEachTarget(self, BodyOf(self), [&](Component& c) {
        if (hook == hooks::kContactBegin) {
            HookDispatch::ContactBegin(c, collision);
        } else {
            HookDispatch::ContactPersist(c, collision);
        }
    });
}

}  // namespace eng
