/*
 * Builds objects straight into an engine through the harness's helpers, then advances them in
 * whole steps, by count or by simulated time. The helpers hand back references, so a test can
 * change or add components before it steps. A recorder component added to an object counts and
 * logs that object's contacts and triggers, stamping each record with the engine's physics step
 * count. The harness reads the same counter, so a test can work out how many steps have passed
 * since an event.
 */
#pragma once
// A small physics scene for tests: an engine with a PhysicsWorld, a floor, boxes and spheres, and
// a runner stepping whole physics steps (one frame = one step by default).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace eng::test {

class PhysicsHarness {
public:
    explicit PhysicsHarness(float step = 0.02f)
        : engine(EngineConfig{1, step, false}),
          world(engine.Install(std::make_unique<PhysicsWorld>())),
          runner(engine, step),
          step_(step) {}

    // A static box whose top face lies at `topY`.
    SceneObject& Floor(float topY = 0, Vec3 size = {40, 1, 40}) {
        // The box is placed by its centre, so it sinks by half its height: the default 1 m floor
        // with topY 0 is centred at y = -0.5.
        return StaticBox("floor", {0, topY - size.y * 0.5f, 0}, size);
    }

    SceneObject& StaticBox(std::string name, Vec3 position, Vec3 size, bool trigger = false) {
        SceneObject& o = engine.CreateObject(std::move(name));
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }

    SceneObject& Box(Vec3 position, Vec3 size = Vec3(1.0f), float mass = 1) {
        SceneObject& o = engine.CreateObject("box");
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().size = size;
        o.AddComponent<Rigidbody>().mass = mass;
        return o;
    }

    SceneObject& Sphere(Vec3 position, float radius = 0.5f, float mass = 1) {
        SceneObject& o = engine.CreateObject("sphere");
        o.transform().SetPosition(position);
        o.AddComponent<SphereCollider>().radius = radius;
        o.AddComponent<Rigidbody>().mass = mass;
        return o;
    }

    static Rigidbody& Body(SceneObject& o) { return *o.GetComponent<Rigidbody>(); }

    void Steps(int n) { runner.RunFrames(n); }
    // Rounds because the quotient may land just under a whole number, where a plain cast would
    // drop a step; 2 seconds at 0.02 gives 100 steps.
    void Simulate(double seconds) { Steps(static_cast<int>(std::lround(seconds / step_))); }
    uint64_t steps() const { return engine.time().physicsStepCount(); }

    // Must stay declared before world and runner: members are initialised in declaration order,
    // and both are built from the engine.
    Engine engine;
    PhysicsWorld& world;
    HeadlessRunner runner;

private:
    float step_;
};

// Counts the physics callbacks its object receives.
class EventRecorder : public Component {
public:
    struct Record {
        std::string what;
        Collider* other;
        uint64_t step;
    };
    std::vector<Record> records;
    Collision lastBegin;
    std::vector<ContactPoint> beginPoints;
    int begins = 0, persists = 0, enters = 0, stays = 0, exits = 0;

    int Count(const std::string& what) const {
        int n = 0;
        for (auto& r : records) n += r.what == what;
        return n;
    }

protected:
    void OnContactBegin(const Collision& c) override {
        ++begins;
        lastBegin = c;
        beginPoints.assign(c.contacts.begin(), c.contacts.end());
        // Comes after the whole-struct copy, which would otherwise overwrite it, and takes the
        // contacts from the recorder's own points instead of the caller's; the next begin replaces
        // both.
        lastBegin.contacts = beginPoints;
        Add("begin", c.collider);
    }
    void OnContactPersist(const Collision& c) override {
        ++persists;
        Add("persist", c.collider);
    }
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        Add("enter", &other);
    }
    void OnTriggerStay(Collider& other) override {
        ++stays;
        Add("stay", &other);
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        Add("exit", &other);
    }

private:
    void Add(const char* what, Collider* other) {
        records.push_back({what, other, engine().time().physicsStepCount()});
    }
};

}  // namespace eng::test
