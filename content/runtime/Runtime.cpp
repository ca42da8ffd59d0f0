#include "content/runtime/Runtime.h"

#include "host/AdsManager.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/bridge/DesktopHost.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Physics.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/UiSystem.h"
#include "progress/PlayerPrefsController.h"

namespace content {

void InstallServices(eng::Engine& engine, const RuntimeOptions& o) {
    engine.Install(std::make_unique<eng::PhysicsWorld>());
    if (o.headless) {
        eng::InstallScriptedInput(engine);
        eng::AudioSystem::Install(engine, {.backend = eng::AudioBackendKind::Null});
    }
    engine.Install(std::make_unique<eng::UiSystem>(engine));
    if (o.memoryStore) {
        engine.Install<eng::SettingsStore>(std::make_unique<eng::MemoryStore>());
    } else {
        engine.Install<eng::SettingsStore>(
            eng::OpenSettingsStore(o.dataDir.empty() ? eng::DefaultDataDirectory() : std::filesystem::path(o.dataDir)));
    }
    engine.Install(std::make_unique<eng::Application>(engine));
    engine.Install<eng::HostActivity>(std::make_unique<eng::DesktopHost>(engine));
}

void CreatePersistentObjects(eng::Engine& engine) {
    eng::Engine::CreationBatch batch(engine);
    engine.CreateObject("PlayerPrefs").AddComponent<PlayerPrefsController>();
    engine.CreateObject("AdsManager").AddComponent<AdsManager>();
}

}  // namespace content
