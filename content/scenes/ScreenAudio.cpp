#include "content/scenes/ScreenAudio.h"

#include "content/audio/SoundBank.h"

namespace content {

namespace {
eng::AudioSource& Source(eng::Engine& e, const char* name, eng::Transform& parent) {
    eng::SceneObject& o = e.CreateObject(name, &parent);
    auto& s = o.AddComponent<eng::AudioSource>();
    s.playOnAwake = false;  // the screens start them from the stored switches
    return s;
}
}  // namespace

ScreenAudio AddScreenAudio(eng::Engine& engine, eng::Transform& parent, bool withCoins) {
    ScreenAudio audio;
    audio.music = &Source(engine, "BackgroundMusic", parent);
    audio.music->loop = true;
    audio.click = &Source(engine, "ButtonClick", parent);
    if (withCoins) audio.coins = &Source(engine, "CoinsSound", parent);
    AssignMenuClips(audio);
    return audio;
}

void AssignMenuClips(const ScreenAudio& audio) {
    const SoundBank& bank = Sounds();
    if (audio.music) {
        audio.music->clip = bank.menuMusic;
        audio.music->volume = 0.8f;  // clips share one loudness: the music sits just under the clicks
    }
    if (audio.click) audio.click->clip = bank.buttonClick;
    if (audio.coins) audio.coins->clip = bank.pickup;
}

}  // namespace content
