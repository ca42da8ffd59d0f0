// Building the scenario's world and karts, driving them from the script, and writing the trace.
#include <cmath>
#include <map>

#include "Scenario.h"
#include "content/scenes/GameKart.h"
#include "content/scenes/TrackContent.h"
#include "kart/GroundSurface.h"
#include "kart/KartFields.h"
#include "kart/KartFixture.h"
#include "kart/Wall.h"
#include "platform/app/HeadlessRunner.h"

namespace kartsim {

using eng::Json;
using Torvane::Kart;

namespace {

// Hands the script's held inputs to its kart every frame, like a driver, and applies the
// script's settings and calls when their time comes. Created before the kart, so it runs first.
class ScriptDriver : public eng::Component {
public:
    eng::Ref<Kart> kart;
    std::vector<const ScriptEntry*> entries;    // this kart's, in time order
    std::vector<const ScriptEntry*> waiting;    // this kart's that count from an event
    std::map<std::string, double> firstEvents;  // the time of the kart's first event of each name
    float accel = 0, brake = 0, steer = 0;
    bool drift = false, boost = false;

    void Heard(const std::string& event) { firstEvents.try_emplace(event, engine().time().time()); }

protected:
    void OnFrame() override {
        Kart* k = kart.get();
        if (!k) return;
        const double now = engine().time().time();
        // Half a frame of slack so that t = 1.0 lands on the frame at 1.0 despite rounding.
        const double slack = 0.5 * engine().time().unscaledFrameTime();
        while (next_ < entries.size() && entries[next_]->t <= now + slack) Apply(*entries[next_++], *k);
        for (const ScriptEntry*& e : waiting) {
            if (!e) continue;
            auto heard = firstEvents.find(e->after);
            if (heard == firstEvents.end() || heard->second + e->t > now + slack) continue;
            Apply(*e, *k);
            e = nullptr;
        }
        k->SetAccel(accel);
        k->SetBrake(brake);
        k->SetSteer(steer);
        k->SetDrift(drift);
        k->SetBoost(boost);
    }

private:
    void Apply(const ScriptEntry& e, Kart& k) {
        if (e.accel) accel = *e.accel;
        if (e.brake) brake = *e.brake;
        if (e.steer) steer = *e.steer;
        if (e.drift) drift = *e.drift;
        if (e.boost) boost = *e.boost;
        if (!e.set.empty()) Torvane::ReadFields(Torvane::KartFields(), e.set, k);
        switch (e.call.op) {
            case Call::Op::None:
                break;
            case Call::Op::SpinOut:
                k.SpinOut(e.call.axis, e.call.count);
                break;
            case Call::Op::AddBoost:
                if (e.call.argCount == 2) {
                    k.AddBoost(e.call.amount, e.call.push);
                } else {
                    k.AddBoost(e.call.amount);
                }
                break;
            case Call::Op::CancelDrift:
                k.CancelDrift();
                break;
            case Call::Op::EmptyBoostReserve:
                k.EmptyBoostReserve();
                break;
            case Call::Op::EndDriftBoost:
                k.EndDriftBoost();
                break;
        }
    }
    size_t next_ = 0;
};

struct KartRun {
    std::string name;
    Torvane::StandardKart parts;
    std::map<std::string, int> eventCounts;
};

class Trace {
public:
    Trace(const Scenario& s, eng::Engine& e, std::ostream& out) : s_(s), engine_(e), out_(out) {}

    // Inside a physics step (kart step, contacts, triggers) the step being run is the next one;
    // its records and events carry its number and its end time. Frame events carry the last step.
    uint64_t Step() const {
        const eng::Time& time = engine_.time();
        return time.physicsStepCount() + (time.inPhysicsStep() && !recording_ ? 1 : 0);
    }
    double Time() const {
        const eng::Time& time = engine_.time();
        const double t =
            time.inPhysicsStep() ? static_cast<double>(Step()) * time.physicsStep() : time.time();
        return std::round(t * 1e6) / 1e6;  // so the trace reads 0.02, 0.04, ...
    }
    Json Header(const KartRun& k) const {
        Json j;
        j["t"] = Time();
        j["step"] = Step();
        j["kart"] = k.name;
        return j;
    }
    Json Value(const KartRun& k, const std::string& field) const {
        if (field == "position") return Torvane::ToJson(k.parts.body->position());
        if (field == "velocity") return Torvane::ToJson(k.parts.body->velocity());
        if (field == "visualPitch" || field == "visualRoll") {
            // The model's pose on the kart (the rotator), so a ramp's slope is not counted.
            const eng::Quat r = k.parts.visualHolder->localRotation();
            const eng::Vec3 axis = field == "visualPitch" ? r * eng::math::kForward : r * eng::math::kRight;
            const double a = std::atan2(axis.y, std::hypot(axis.x, axis.z)) * 180.0 / M_PI;
            return Rounded(static_cast<float>(a));
        }
        if (field == "rideHeight") return RideHeight(k);
        if (field == "wheelClearance") return WheelClearance(k);
        return Torvane::FindKartField(field)->write(*k.parts.kart);
    }
    // Height of the ground straight under `from`, as the kart's casts see ground.
    bool GroundUnder(const KartRun& k, const eng::Vec3& from, float& y) const {
        auto* world = engine_.TryService<eng::PhysicsWorld>();
        constexpr float kLook = 100;
        eng::RaycastHit hit;
        if (!world || !world->Raycast(from, eng::math::kDown, kLook, &hit, k.parts.kart->wheelCastMask))
            return false;
        y = hit.point.y;
        return true;
    }
    static Json Rounded(float v) { return std::round(v * 1e4) / 1e4; }
    // The body collider's lowest point above the ground straight under it; null over nothing.
    Json RideHeight(const KartRun& k) const {
        const std::vector<eng::Collider*> body = k.parts.rotator->object().GetComponents<eng::Collider>();
        if (body.empty()) return nullptr;
        eng::Vec3 lo = body[0]->boundsMin(), hi = body[0]->boundsMax();
        for (const eng::Collider* c : body) {
            lo = glm::min(lo, c->boundsMin());
            hi = glm::max(hi, c->boundsMax());
        }
        float ground;
        if (!GroundUnder(k, (lo + hi) * 0.5f, ground)) return nullptr;
        return Rounded(lo.y - ground);
    }
    // The lowest visible wheel's bottom above the ground under that wheel; null over nothing.
    Json WheelClearance(const KartRun& k) const {
        float lowest = 0;
        bool any = false;
        for (const Torvane::KartWheel* w : k.parts.wheels) {
            float ground;
            if (!w || !GroundUnder(k, w->transform().position(), ground)) continue;
            const eng::Transform* shown = w->visualWheel ? w->visualWheel.get() : &w->transform();
            const float clearance = shown->position().y - w->radius - ground;
            lowest = any ? std::min(lowest, clearance) : clearance;
            any = true;
        }
        return any ? Rounded(lowest) : Json(nullptr);
    }
    // Records are written by a routine after the step is counted.
    void Record(const KartRun& k) {
        recording_ = true;
        Json j = Header(k);
        recording_ = false;
        for (const std::string& f : s_.recordFields) j[f] = Value(k, f);
        out_ << j.dump() << '\n';
    }
    void Event(KartRun& k, const char* name, const Json* point = nullptr, const Json* velocity = nullptr) {
        ++k.eventCounts[name];
        Json j = Header(k);
        j["event"] = name;
        if (point) j["point"] = *point;
        if (velocity) j["velocity"] = *velocity;
        out_ << j.dump() << '\n';
    }
    void Summary(const std::vector<std::unique_ptr<KartRun>>& karts) {
        Json summary = Json::object();
        summary["steps"] = engine_.time().physicsStepCount();
        summary["t"] = std::round(engine_.time().time() * 1e6) / 1e6;
        Json ks = Json::object();
        for (const auto& k : karts) {
            Json entry;
            Json events = Json::object();
            for (const char* e : kKartEvents) events[e] = k->eventCounts[e];
            entry["events"] = events;
            Json fields = Json::object();
            for (const std::string& f : s_.recordFields) fields[f] = Value(*k, f);
            entry["fields"] = fields;
            ks[k->name] = entry;
        }
        summary["karts"] = ks;
        out_ << Json{{"summary", summary}}.dump() << '\n';
    }

private:
    const Scenario& s_;
    eng::Engine& engine_;
    std::ostream& out_;
    bool recording_ = false;
};

// Writes a record line after every `every`-th physics step (after its contact callbacks).
class StepRecorder : public eng::Component {
public:
    Trace* trace = nullptr;
    const std::vector<std::unique_ptr<KartRun>>* karts = nullptr;
    int every = 1;

protected:
    void OnStart() override { StartRoutine(Loop()); }

private:
    eng::Routine Loop() {
        for (;;) {
            co_await eng::WaitPhysicsStep{};
            const uint64_t step = engine().time().physicsStepCount();
            if (step % static_cast<uint64_t>(every) != 0) continue;
            for (const auto& k : *karts) trace->Record(*k);
        }
    }
};

void BuildBox(eng::Engine& engine, const BoxSetup& b, size_t index) {
    eng::Engine::CreationBatch batch(engine);
    eng::SceneObject& o =
        Torvane::CreateBox(engine, "Box" + std::to_string(index), b.center, b.size, b.rotation, b.layer);
    auto* col = o.GetComponent<eng::BoxCollider>();
    col->isTrigger = b.trigger;
    // A wall without a material of its own is a wall as the track builds it.
    col->material = b.material || !b.wall ? b.material : content::WallMaterial();
    if (b.wall) o.AddComponent<Torvane::Wall>();
    if (b.surface) o.AddComponent<Torvane::GroundSurface>().props = b.surface;
    if (!b.boostPad.is_null())
        Torvane::ReadFields(BoostPadFields(), b.boostPad, o.AddComponent<Torvane::BoostPad>());
    if (!b.hazard.is_null()) Torvane::ReadFields(HazardFields(), b.hazard, o.AddComponent<Torvane::Hazard>());
    if (b.kinematic) {
        auto& body = o.AddComponent<eng::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
    }
}

}  // namespace

void RunScenario(const Scenario& s, std::ostream& out) {
    eng::EngineConfig config;
    config.seed = s.seed;
    config.physicsStep = static_cast<float>(1.0 / s.physicsRate);
    eng::Engine engine(config);
    engine.time().SetPhysicsStep(config.physicsStep);
    engine.Install(std::make_unique<eng::PhysicsWorld>());
    Trace trace(s, engine, out);

    for (size_t i = 0; i < s.world.size(); ++i) BuildBox(engine, s.world[i], i);
    // Kinematic bodies get their motion once they exist in the world.
    for (size_t i = 0; i < s.world.size(); ++i) {
        if (!s.world[i].kinematic) continue;
        auto* body = engine.Find("Box" + std::to_string(i))->GetComponent<eng::Rigidbody>();
        body->SetVelocity(s.world[i].velocity);
        body->SetAngularVelocity(s.world[i].angularVelocity);
    }

    std::vector<std::unique_ptr<KartRun>> karts;
    for (size_t i = 0; i < s.karts.size(); ++i) {
        const KartSetup& setup = s.karts[i];
        auto run = std::make_unique<KartRun>();
        run->name = setup.name;
        eng::SceneObject& driverObject = engine.CreateObject("Driver " + setup.name);
        auto& driver = driverObject.AddComponent<ScriptDriver>();
        for (const ScriptEntry& e : s.script)
            if (e.kart == static_cast<int>(i))
                (e.after.empty() ? driver.entries : driver.waiting).push_back(&e);
        // Settings go in before creation so that, like scene values, they shape the wall detector.
        auto tune = [&](Torvane::StandardKart& k) {
            setup.presets.LoadInto(*k.kart);
            Torvane::ReadFields(Torvane::KartFields(), setup.set, *k.kart);
        };
        if (setup.vehicle) {
            content::GameKartOptions options;
            options.name = setup.name;
            options.vehicle = &*setup.vehicle;
            options.presets = &setup.vehiclePresets;
            // The race loads the vehicle's presets as the kart is created; a file preset or `set`
            // on top of them needs them in first.
            if (setup.hasPreset || !setup.set.empty())
                options.configure = [&](Torvane::StandardKart& k) {
                    k.presets->loadOnAwake = false;
                    setup.vehiclePresets.LoadInto(*k.kart);
                    tune(k);
                };
            run->parts = content::BuildGameKart(engine, options, nullptr);
            // Placed as the race places its karts: the whole kart turned, the rotator straight.
            run->parts.object->transform().SetPositionAndRotation(setup.position,
                                                                  eng::math::Euler(0, setup.yaw, 0));
        } else {
            Torvane::StandardKartOptions options;
            options.name = setup.name;
            options.position = setup.position;
            options.yawDegrees = setup.yaw;
            run->parts = Torvane::BuildStandardKart(engine, options, tune);
        }
        driver.kart = run->parts.kart;
        KartRun* r = run.get();
        Kart& k = *run->parts.kart;
        ScriptDriver* d = &driver;
        k.jumpEvent.AddListener([&trace, r, d] { trace.Event(*r, "jumpEvent"), d->Heard("jumpEvent"); });
        k.landEvent.AddListener([&trace, r, d] { trace.Event(*r, "landEvent"), d->Heard("landEvent"); });
        k.boostStartEvent.AddListener(
            [&trace, r, d] { trace.Event(*r, "boostStartEvent"), d->Heard("boostStartEvent"); });
        k.boostFailEvent.AddListener(
            [&trace, r, d] { trace.Event(*r, "boostFailEvent"), d->Heard("boostFailEvent"); });
        k.spinOutEvent.AddListener(
            [&trace, r, d] { trace.Event(*r, "spinOutEvent"), d->Heard("spinOutEvent"); });
        k.collisionEvent.AddListener([&trace, r, d](eng::Vec3 point, eng::Vec3 velocity) {
            const Json p = Torvane::ToJson(point), v = Torvane::ToJson(velocity);
            trace.Event(*r, "collisionEvent", &p, &v);
            d->Heard("collisionEvent");
        });
        karts.push_back(std::move(run));
    }

    auto& recorder = engine.CreateObject("Recorder").AddComponent<StepRecorder>();
    recorder.trace = &trace;
    recorder.karts = &karts;
    recorder.every = s.recordEvery;

    eng::HeadlessRunner runner(engine, static_cast<float>(1.0 / s.frameRate));
    runner.RunSeconds(s.duration);
    trace.Summary(karts);
}

}  // namespace kartsim
