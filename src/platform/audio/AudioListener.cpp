/*
 * Registers a new listener with the audio system, when the engine has one.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace eng {

void AudioListener::OnCreate() {
    if (AudioSystem* system = engine().TryService<AudioSystem>()) system->Register(*this);
}

}  // namespace eng
