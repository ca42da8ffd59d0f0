#pragma once
// The game's menu screens headless, with the desktop host and ad simulation, driven by pressing
// the scenes' own buttons by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/scenes/MenuScenes.h"
#include "host/DesktopHost.h"
#include "platform/ads/DesktopRewardedAds.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Widgets.h"

namespace test {

struct MenuGame {
    eng::Engine engine;
    eng::HeadlessRunner run{engine};
    eng::ScriptedInput* input = nullptr;

    explicit MenuGame(std::unique_ptr<eng::SettingsStore> store, float videoSeconds = 1) {
        using namespace eng;
        engine.Install<SettingsStore>(std::move(store));
        engine.Install(std::make_unique<Application>(engine, [](const std::string&) { return true; }));
        input = &InstallScriptedInput(engine);
        AudioSystem::Install(engine, {.backend = AudioBackendKind::Null});
        DesktopHostSettings host;
        host.video.seconds = videoSeconds;
        engine.Install<HostActivity>(std::make_unique<DesktopHost>(engine, host));
        engine.Install<ads::RewardedAdService>(std::make_unique<ads::DesktopRewardedAds>());
    }
    // Presses a button of the scene, found by its object's name, as a finger would.
    void Press(const std::string& name) {
        eng::SceneObject* o = engine.Find(name);
        ASSERT_NE(o, nullptr) << "no active object " << name << " in " << engine.scenes().activeScene();
        eng::Button* b = o->GetComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->IsInteractable()) << name;
        b->Click();
        run.RunFrames(1);
    }
    // Until `scene` is active and, with `loads`, that many scene loads have happened in all.
    void WaitFor(const std::string& scene, uint64_t loads = 0) {
        ASSERT_TRUE(run.RunUntil(
            [&] { return engine.scenes().activeScene() == scene && engine.scenes().loadCount() >= loads; },
            10))
            << scene;
        run.RunFrames(2);  // started
    }
    std::string TextOf(const std::string& name) const {
        eng::SceneObject* o = engine.Find(name);
        if (!o) return "<none>";
        eng::Text* t = o->GetComponentInChildren<eng::Text>();
        return t ? t->text : "<no text>";
    }
};

}  // namespace test
