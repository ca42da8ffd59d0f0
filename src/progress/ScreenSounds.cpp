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
    // Without a progress store (a screen started on its own) there is no switch to honour: silence.
    const PlayerPrefsController* prefs = PlayerPrefsController::instance(engine).get();
    if (prefs && prefs->isSoundOn) buttonClick->Play();
}

}  // namespace screen
