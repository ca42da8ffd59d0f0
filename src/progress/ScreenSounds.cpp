#include "progress/ScreenSounds.h"

#include "platform/core/SceneObject.h"
#include "progress/PlayerPrefsController.h"

namespace screen {

void SoundInitialize(eng::Engine& engine, const eng::Ref<eng::AudioSource>& backgroundMusic,
                     const eng::Ref<eng::AudioSource>& buttonClick) {
    backgroundMusic->playOnAwake = false;
    backgroundMusic->loop = true;
    backgroundMusic->group = eng::AudioGroup::Music;
    buttonClick->playOnAwake = false;
    buttonClick->loop = false;
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine);
    if (prefs.isMusicOn) {
        backgroundMusic->object().SetActive(true);
        backgroundMusic->Play();
    } else {
        backgroundMusic->Stop();
        backgroundMusic->object().SetActive(false);
    }
    if (prefs.isSoundOn) {
        buttonClick->object().SetActive(true);
    } else {
        // Sound is the master switch: with it off the music goes too; the clicks stay silent
        // because every click tests the switch.
        backgroundMusic->object().SetActive(false);
    }
}

void PlayButtonClick(eng::Engine& engine, const eng::Ref<eng::AudioSource>& buttonClick) {
    if (const eng::AudioSource* source = buttonClick.get())
        PlayInterfaceClick(engine, source->clip, source->volume);
}

eng::AudioSource* InterfaceClickSource(eng::Engine& engine) {
    eng::SceneObject* o = engine.Find(kInterfaceClickName);
    return o ? o->GetComponent<eng::AudioSource>() : nullptr;
}

void PlayInterfaceClick(eng::Engine& engine, const eng::AudioClipPtr& clip, float volume) {
    // Without a progress store (a screen started on its own) there is no switch to honour: silence.
    const PlayerPrefsController* prefs = PlayerPrefsController::instance(engine).get();
    if (!prefs || !prefs->isSoundOn || !clip) return;
    // Each screen's own click source went with the screen the moment a button loaded the next one,
    // and the race's pause held it: hardly a click was ever heard.
    eng::AudioSource* source = InterfaceClickSource(engine);
    if (!source) {
        eng::SceneObject& o = engine.CreateObject(kInterfaceClickName);
        engine.DontDestroyOnLoad(o);
        source = &o.AddComponent<eng::AudioSource>();
        source->playOnAwake = false;
        source->ignoreListenerPause = true;
    }
    source->clip = clip;
    source->volume = volume;
    source->Play();
}

}  // namespace screen
