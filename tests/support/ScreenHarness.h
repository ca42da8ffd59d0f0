#pragma once
// A headless engine for the screens: memory settings store, scripted input, null audio, a host
// activity that records its calls, link opening recorded, and the progress store started.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/bridge/HostActivity.h"
#include "platform/core/Engine.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Widgets.h"
#include "progress/PlayerPrefsController.h"
#include "support/FlakyStore.h"

namespace test {

class RecordingHost final : public eng::HostActivity {
public:
    std::vector<std::string> calls;
    // Copies the name into a string, so the record outlives the buffer behind the caller's view.
    void Call(std::string_view method) override { calls.emplace_back(method); }
    int Count(std::string_view method) const {
        int n = 0;
        // Each exact match adds 1: after calls "A", "B", "A", counting "A" gives 2, and an unknown
        // name gives 0.
        for (auto& c : calls) n += c == method;
        return n;
    }
};

struct ScreenHarness {
    eng::Engine engine;
    // Must stay below the engine, since members are initialised in declaration order and the
    // runner is built from it.
    eng::HeadlessRunner run{engine};
    eng::MemoryStore* store = nullptr;
    RecordingHost* host = nullptr;
    eng::ScriptedInput* input = nullptr;
    eng::AudioSystem* audio = nullptr;
    std::vector<std::string> opened;
    PlayerPrefsController* prefs = nullptr;

    explicit ScreenHarness(bool withPrefs = true) {
        auto memory = std::make_unique<eng::MemoryStore>();
        store = memory.get();
        engine.Install<eng::SettingsStore>(std::move(memory));
        auto recording = std::make_unique<RecordingHost>();
        host = recording.get();
        engine.Install<eng::HostActivity>(std::move(recording));
        input = &eng::InstallScriptedInput(engine);
        audio = &eng::AudioSystem::Install(engine, {.backend = eng::AudioBackendKind::Null});
        engine.Install(std::make_unique<eng::Application>(engine, [this](const std::string& url) {
            opened.push_back(url);
            return true;
        }));
        if (withPrefs) StartPrefs();
    }
    void StartPrefs() {
        prefs = &engine.CreateObject("Prefs").AddComponent<PlayerPrefsController>();
        run.RunFrames(1);
    }
    // For a harness made without the progress store: starts it over a store whose writes fail on
    // demand, which replaces the memory store.
    FlakyStore& StartPrefsOnFlakyStore() { return StartPrefsOn(std::make_unique<FlakyStore>()); }
    // Likewise over `replacement` (a save on disk, say).
    template <class Store>
    Store& StartPrefsOn(std::unique_ptr<Store> replacement) {
        Store& made = *replacement;
        engine.Install<eng::SettingsStore>(std::move(replacement));
        store = nullptr;
        StartPrefs();
        return made;
    }
    // A stand-in scene that only records that it was loaded.
    void StubScene(const std::string& name) {
        engine.scenes().Register(name, [](eng::Engine&) {});
    }
    eng::SceneObject& Object(const std::string& name, eng::SceneObject* parent = nullptr) {
        return engine.CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    // A source with a one-second clip, so that Play() really plays.
    eng::AudioSource& Source(const std::string& name) {
        auto& s = Object(name).AddComponent<eng::AudioSource>();
        s.clip = eng::AudioClip::Create(name, std::vector<float>(8000, 0.1f), 8000);
        s.playOnAwake = false;
        return s;
    }
    eng::Text& AddLabel(const std::string& name) { return Object(name).AddComponent<eng::Text>(); }
    eng::Button& AddButton(const std::string& name) { return Object(name).AddComponent<eng::Button>(); }
};

}  // namespace test
