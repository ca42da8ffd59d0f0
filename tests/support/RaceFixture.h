#pragma once
// A headless engine with the game's services, the persistent objects and the race scene, for
// tests that drive a race.
#include <gtest/gtest.h>

#include "content/runtime/Runtime.h"
#include "content/scenes/RaceScene.h"
#include "control/InputManager.h"
#include "control/RaceRoute.h"
#include "flow/GameplayController.h"
#include "kart/Kart.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/input/ScriptedInput.h"
#include "progress/PlayerPrefsController.h"

struct RaceFixture {
    eng::Engine engine;
    eng::HeadlessRunner run{engine};
    std::vector<std::string> loads;
    eng::ScriptedInput* input = nullptr;

    explicit RaceFixture(bool autopilot = false, uint64_t seed = 1)
        : RaceFixture(content::RaceSceneOptions{.autopilot = autopilot, .presentation = false}, seed) {}
    RaceFixture(const content::RaceSceneOptions& options, uint64_t seed) : engine({.seed = seed}) {
        input = content::InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = true});
        content::CreatePersistentObjects(engine);
        content::RegisterRaceScene(engine, options);
        // The screens the race leaves for, as empty stand-ins.
        for (const char* s : {"MainMenu", "LevelSelection"}) engine.scenes().Register(s, [](eng::Engine&) {});
        engine.scenes().sceneLoaded.AddListener([this](const std::string& s) { loads.push_back(s); });
        run.RunFrames(1);
    }

    PlayerPrefsController& prefs() { return *PlayerPrefsController::instance(engine); }
    GameplayController& race() { return *GameplayController::instance(engine); }

    void Start(int level, int mode = 2, int vehicle = 1, int animal = 1) {
        prefs().currentLevel = level;
        prefs().currentMode = mode;
        prefs().currentEnvironment = 1;
        prefs().currentPlayer = vehicle;
        prefs().currentAnimal = animal;
        engine.scenes().Load("Gameplay");
        run.RunFrames(2);  // the load, then the race's first frame
        ASSERT_EQ(engine.scenes().activeScene(), "Gameplay");
    }
    Torvane::Kart& player() { return *race().player->GetComponent<Torvane::Kart>(); }
    // Until the countdown ends and the controls drive (4 s into the race).
    void RunPastCountdown() {
        run.RunUntil([&] { return race().controlsLive; }, 10.0);
        ASSERT_TRUE(race().controlsLive);
    }
    eng::SceneObject& Find(const std::string& name) {
        eng::SceneObject* o = engine.Find(name);
        if (!o) throw std::runtime_error("no active object " + name);
        return *o;
    }
    // Puts a kart's collider into a trigger volume for one physics step.
    void Touch(eng::SceneObject& kartObject, const eng::SceneObject& trigger) {
        kartObject.transform().SetPosition(trigger.transform().position() + eng::Vec3(0, 0.8f, 0));
        run.RunFrames(3);
    }
    Torvane::RouteProgress& progress(eng::SceneObject& kartObject) {
        auto* p = kartObject.GetComponent<Torvane::RouteProgress>();
        if (!p) throw std::runtime_error(kartObject.name() + " has no route progress");
        return *p;
    }
    // Where a kart stands `progress` metres along its route, `lateral` to the right and `lift` up.
    eng::Vec3 RoutePoint(eng::SceneObject& kartObject, float at, float lateral = 0, float lift = 0.7f) {
        const Torvane::RaceRoute& r = *progress(kartObject).route;
        const Torvane::RouteSample& s = r.samples[r.SampleIndexAt(r.DistanceOf(at))];
        return s.center + s.right * lateral + s.up * lift;
    }
    // Carries a kart along its route from `from` to `to` metres, a metre a frame, as if driven there.
    void DriveAlongRoute(eng::SceneObject& kartObject, float from, float to) {
        for (float at = from; at < to; at += 1.0f) {
            kartObject.transform().SetPosition(RoutePoint(kartObject, at));
            run.RunFrames(1);
        }
    }
    // As if the kart had driven its route to just before the finish line, then into it.
    void FinishRace(eng::SceneObject& kartObject) {
        Torvane::RouteProgress& p = progress(kartObject);
        p.ResetTo(p.route->finishProgress() - 2);
        Touch(kartObject, Find("Finish"));
    }
};
