#include "presentation/ConditionalSound.h"

#include <cmath>

namespace Torvane {

using eng::math::Clamp;

void ConditionalSound::Update(float dt) {
    pitchInverted = onPitch < offPitch;
    eng::AudioSource* source = snd.get();
    if (!source) return;

    volume = Clamp(volume + (condition() ? onRate : -offRate) * dt, 0.0f, maxVolume);
    source->volume = std::pow(volume, volumePower);

    // Either way the pitch heads for onPitch while the condition holds and never passes the two ends.
    if (pitchInverted) {
        pitch = Clamp(pitch + (condition() ? -onPitchRate : offPitchRate) * dt, onPitch, offPitch);
    } else {
        pitch = Clamp(pitch + (condition() ? onPitchRate : -offPitchRate) * dt, offPitch, onPitch);
    }
    source->pitch = pitch;

    if (volume > 0 && !source->isPlaying()) {
        source->Play();
    } else if (volume == 0 && source->isPlaying()) {
        source->Stop();
    }
}

}  // namespace Torvane
