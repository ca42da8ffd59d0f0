#include "content/runtime/Runtime.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/data/Texts.h"
#include "host/AdsManager.h"
#include "host/DesktopHost.h"
#include "platform/ads/DesktopRewardedAds.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/UiSystem.h"
#include "progress/PlayerPrefsController.h"

namespace content {

namespace {

// Without a sound card the device attempt only fills the terminal with the sound library's
// complaints before falling back; go straight to silence instead.
bool HasSoundCard() {
#ifdef __EMSCRIPTEN__
    return true;  // the browser's Web Audio
#endif
    // A driver chosen for OpenAL by hand (its wave writer, to record a session) needs no card.
    if (const char* drivers = std::getenv("ALSOFT_DRIVERS"); drivers && *drivers) return true;
    std::ifstream cards("/proc/asound/cards");
    if (!cards) {
        std::error_code ec;
        return std::filesystem::exists("/dev/snd", ec);
    }
    std::string first;
    std::getline(cards, first);
    return first.find("no soundcards") == std::string::npos;
}
}  // namespace

eng::ScriptedInput* InstallServices(eng::Engine& engine, const RuntimeOptions& o) {
    // The save first: when it cannot be used the app says so before any window opens.
    if (o.memoryStore) {
        engine.Install<eng::SettingsStore>(std::make_unique<eng::MemoryStore>());
    } else {
        // Never the working folder by accident: an empty folder is a mistake of the caller's.
        if (o.dataDir.empty())
            throw eng::StoreError("no folder was given for the progress store", eng::StoreProblem::Unusable);
        engine.Install<eng::SettingsStore>(eng::OpenSettingsStore(std::filesystem::path(o.dataDir)));
    }
    engine.Install(std::make_unique<eng::PhysicsWorld>());
    eng::ScriptedInput* scripted = nullptr;
    if (o.headless) {
        scripted = &eng::InstallScriptedInput(engine);
        eng::AudioSystem::Install(engine, {.backend = eng::AudioBackendKind::Null});
        engine.Install(std::make_unique<eng::UiSystem>(engine));
    } else {
        eng::WindowConfig window;
        window.title = "Kart";
        window.width = o.windowWidth;
        window.height = o.windowHeight;
        window.fullscreen = o.fullscreen;
        window.vsync = o.vsync;
        window.maxPixelRatio = o.maxPixelRatio;
        eng::InstallDisplay(engine, window);  // SDL input, the UI, the renderer with its window
        eng::AudioSystem::Install(
            engine, {.backend = HasSoundCard() ? eng::AudioBackendKind::Auto : eng::AudioBackendKind::Null});
    }
    engine.Install(std::make_unique<eng::Application>(engine));
    engine.Install<eng::HostActivity>(std::make_unique<DesktopHost>(engine));
    eng::ads::DesktopAdSettings ads;
    ads.video = GameVideoPanel();
    engine.Install<eng::ads::RewardedAdService>(std::make_unique<eng::ads::DesktopRewardedAds>(ads));
    InstallTexts(engine);
    return scripted;
}

void CreatePersistentObjects(eng::Engine& engine) {
    eng::Engine::CreationBatch batch(engine);
    engine.CreateObject("PlayerPrefs").AddComponent<PlayerPrefsController>();
    engine.CreateObject("AdsManager").AddComponent<AdsManager>();
}

}  // namespace content
